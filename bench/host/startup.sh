#!/usr/bin/env bash
# Start-up figures of lineatlas-host under Xvfb: time from process start to the first frame
# that shows the onboarding (its orange primary button), and memory a few seconds after
# start (host process and the web view's processes). Prints the median of RUNS starts.
#
#   bench/host/startup.sh [RUNS]      (default 5)
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=$here/build/bin
runs=${1:-5}
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

cc -O2 -o "$work/probe" "$here/bench/host/first_frame_probe.c" -lX11 || exit 1
n=90
while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
openbox --sm-disable >/dev/null 2>&1 & pids+=($!)
sleep 0.5
unset XDG_DATA_HOME XDG_CACHE_HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS

kib() {  # kib FIELD PID...: sum of a smaps_rollup field over processes
  local field=$1 total=0 v; shift
  for p in "$@"; do
    v=$(awk -v f="$field:" '$1 == f {print $2}' "/proc/$p/smaps_rollup" 2>/dev/null); total=$((total + ${v:-0}))
  done
  echo $total
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

: >"$work/frame"; : >"$work/host_rss"; : >"$work/all_pss"
for i in $(seq "$runs"); do
  export HOME=$work/home$i; mkdir -p "$HOME"
  start=$(date +%s%N)
  "$bin/lineatlas-host" >"$work/host$i.log" 2>&1 & host=$!
  ms=$("$work/probe" "$start" Lineatlas E8871E 2000) || {
    echo "run $i: no onboarding frame after $(( ($(date +%s%N) - start) / 1000000 )) ms"; sed 's/^/  host: /' "$work/host$i.log"
    import -window root "$here/build/startup-failed-$i.png" 2>/dev/null
    kill $host; wait $host 2>/dev/null; continue; }
  sleep 3
  family=("$host" $(pgrep -P "$host"))
  echo "$ms" >>"$work/frame"
  kib Rss "$host" >>"$work/host_rss"
  kib Pss "${family[@]}" >>"$work/all_pss"
  echo "run $i: first onboarding frame after $ms ms; host RSS $(kib Rss "$host") KiB; host + web view processes (${#family[@]}) PSS $(kib Pss "${family[@]}") KiB"
  kill "$host"; wait "$host" 2>/dev/null
done
size=$(stat -c %s "$bin/lineatlas-host")
stripped=$(strip -o "$work/stripped" "$bin/lineatlas-host" && stat -c %s "$work/stripped")
echo "executable: $size bytes ($stripped stripped); lineatlas-serve $(stat -c %s "$bin/lineatlas-serve") bytes"
echo "median of $runs: first onboarding frame $(median <"$work/frame") ms; host RSS $(median <"$work/host_rss") KiB; all processes PSS $(median <"$work/all_pss") KiB"
