#!/usr/bin/env bash
# Start-up figures of lineatlas-host under Xvfb, medians of RUNS starts each:
#  - a new user (empty web view storage and cache): process start to the first frame that
#    shows the onboarding (its orange primary button), and memory a few seconds after start
#    (host process and the web view's processes);
#  - a returning user (onboarded, a stored person with birth data, the web view's cache as an
#    earlier start left it): process start to the first frame with the chart's lines drawn on
#    the globe (four planet colours in the globe's part of the window, right of the layer
#    panel and below the status card).
#
#  - the floor under both: a bare WebKitGTK window (bench/host/webkit_floor.c) to its first frame
#    of a page in the same orange, with no server, isolation or script.
#
#   bench/host/startup.sh [RUNS]      (default 5; LINEATLAS_BIN: another build's bin folder)
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=${LINEATLAS_BIN:-$here/build/bin}
runs=${1:-5}
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

cc -O2 -o "$work/probe" "$here/bench/host/first_frame_probe.c" -lX11 || exit 1
# shellcheck disable=SC2046
cc -O2 -o "$work/floor" "$here/bench/host/webkit_floor.c" $(pkg-config --cflags --libs webkit2gtk-4.1) || exit 1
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
# CPU seconds used so far by a process and its descendants (children it has reaped included),
# the figure that a loaded machine disturbs least.
cpu_s() {  # cpu_s PID
  local all=("$1") i=0 p ticks=0 v
  while [ $i -lt ${#all[@]} ]; do
    for p in $(pgrep -P "${all[$i]}"); do all+=("$p"); done
    i=$((i + 1))
  done
  for p in "${all[@]}"; do
    v=$(awk '{sub(/^.*\) /, ""); print $12 + $13 + $14 + $15}' "/proc/$p/stat" 2>/dev/null); ticks=$((ticks + ${v:-0}))
  done
  awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.2f\n", t / hz}'
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
range() { sort -n | awk 'NR == 1 {lo=$1} {hi=$1} END {print lo "–" hi}'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

echo "load average at the start: $(load)"
: >"$work/floor_ms"
for i in $(seq "$runs"); do
  export HOME=$work/floor$i; mkdir -p "$HOME"
  start=$(date +%s%N)
  "$work/floor" LineatlasFloor >/dev/null 2>&1 & bare=$!
  ms=$("$work/probe" "$start" LineatlasFloor E8871E 2000) && echo "$ms" >>"$work/floor_ms"
  echo "floor run $i: a bare WebKitGTK window's first orange frame after ${ms:-?} ms"
  kill "$bare"; wait "$bare" 2>/dev/null
done
: >"$work/frame"; : >"$work/frame_cpu"; : >"$work/host_rss"; : >"$work/all_pss"
for i in $(seq "$runs"); do
  export HOME=$work/home$i; mkdir -p "$HOME"
  start=$(date +%s%N)
  "$bin/lineatlas-host" >"$work/host$i.log" 2>&1 & host=$!
  ms=$("$work/probe" "$start" Lineatlas E8871E 2000) || {
    echo "run $i: no onboarding frame after $(( ($(date +%s%N) - start) / 1000000 )) ms"; sed 's/^/  host: /' "$work/host$i.log"
    import -window root "$here/build/startup-failed-$i.png" 2>/dev/null
    kill $host; wait $host 2>/dev/null; continue; }
  cpu=$(cpu_s "$host")
  sleep 3
  family=("$host" $(pgrep -P "$host"))
  echo "$ms" >>"$work/frame"
  echo "$cpu" >>"$work/frame_cpu"
  kib Rss "$host" >>"$work/host_rss"
  kib Pss "${family[@]}" >>"$work/all_pss"
  echo "run $i: first onboarding frame after $ms ms (CPU $cpu s); host RSS $(kib Rss "$host") KiB; host + web view processes (${#family[@]}) PSS $(kib Pss "${family[@]}") KiB"
  kill "$host"; wait "$host" 2>/dev/null
done

# The returning user: the web view's storage as the interface leaves it after the onboarding,
# with one person (Lima, 1978) in the guest project.
seed_returning_user() {  # seed_returning_user HOME
  local dir=$1/.local/share/lineatlas/localstorage
  mkdir -p "$dir"
  python3 - "$dir/http_lineatlas.localhost_0.localstorage" <<'PY'
import json, sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute("create table if not exists ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB NOT NULL ON CONFLICT FAIL)")
project_id = '0193a000-0000-7000-8000-0000000000aa'
person = {'id': '0193a000-0000-7000-8000-000000000001', 'name': 'My Birth Map', 'birthDate': '1978-11-03',
          'birthTime': '21:15', 'gender': 'prefer_not_to_say', 'status': 'alive',
          'locations': [{'type': 'birth', 'place': 'Lima, Peru', 'lat': -12.0432, 'lng': -77.0282,
                         'tzId': 'America/Lima', 'date': '1978-11-03'}]}
project = {'id': project_id, 'name': 'My Birth Map', 'is_permanent': False, 'edges': [],
           'created_at': '2026-01-01T00:00:00.000Z',
           'nodes': [{'id': person['id'], 'type': 'person', 'position': {'x': 0, 'y': 0}, 'data': person}]}
for key, value in [('lineatlasStorageMigration', 'v3'), ('lineatlas_desktop_onboarded', '1'),
                   ('guestBirthChartCurrentProjectId', project_id),
                   ('guest_project_' + project_id, json.dumps(project))]:
    c.execute("insert into ItemTable (key, value) values (?, ?)", (key, value.encode('utf-16-le')))
c.commit()
PY
}
export HOME=$work/returning; mkdir -p "$HOME"
seed_returning_user "$HOME"
: >"$work/lines"; : >"$work/lines_cpu"
for i in $(seq 0 "$runs"); do
  start=$(date +%s%N)
  "$bin/lineatlas-host" >"$work/returning$i.log" 2>&1 & host=$!
  ms=$("$work/probe" "$start" Lineatlas 00CED1,27AE60,F4C430,F4A0B5 1500 420 120 1000 760) || {
    echo "returning run $i: no lines after $(( ($(date +%s%N) - start) / 1000000 )) ms"; sed 's/^/  host: /' "$work/returning$i.log"
    import -window root "$here/build/startup-lines-failed-$i.png" 2>/dev/null
    kill $host; wait $host 2>/dev/null; continue; }
  cpu=$(cpu_s "$host")
  # run 0 leaves the web view's cache as an earlier session would have; it is not counted
  if [ "$i" = 0 ]; then
    echo "returning run 0 (fills the cache, not counted): lines drawn after $ms ms (CPU $cpu s)"
  else
    echo "$ms" >>"$work/lines"
    echo "$cpu" >>"$work/lines_cpu"
    echo "returning run $i: lines drawn after $ms ms (CPU $cpu s)"
  fi
  sleep 1
  kill "$host"; wait "$host" 2>/dev/null
done

size=$(stat -c %s "$bin/lineatlas-host")
stripped=$(strip -o "$work/stripped" "$bin/lineatlas-host" && stat -c %s "$work/stripped")
echo "executable: $size bytes ($stripped stripped); lineatlas-serve $(stat -c %s "$bin/lineatlas-serve" 2>/dev/null || echo "?") bytes"
echo "median of $runs: bare WebKitGTK window's first frame $(median <"$work/floor_ms") ms ($(range <"$work/floor_ms"))"
echo "median of $runs: first onboarding frame $(median <"$work/frame") ms ($(range <"$work/frame")), CPU $(median <"$work/frame_cpu") s; host RSS $(median <"$work/host_rss") KiB; all processes PSS $(median <"$work/all_pss") KiB"
echo "median of $runs: returning user's lines drawn $(median <"$work/lines") ms ($(range <"$work/lines")), CPU $(median <"$work/lines_cpu") s"
echo "load average at the end: $(load)"
