# Sourced by the desktop window tests: a scratch folder, a display of its own under Xvfb with a
# window manager (openbox, which enforces the window's size hints the way a desktop does), a
# fresh user (empty web view storage) and a fixed locale (date fields month/day/year, a 24-hour
# clock). `check NAME COMMAND...` counts passes and failures; `start_host` starts the studio's
# window ($host, $wid; its output in $work/host.log); what was started is stopped on exit.
work=$(mktemp -d)
pids=()
passed=0 failed=0

cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

check() {  # check NAME COMMAND...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); echo "ok   $name"
  else failed=$((failed + 1)); echo "FAIL $name"; fi
}

# A free display number.
n=90
while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 1920x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 & pids+=($!)
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
openbox --sm-disable >"$work/openbox.log" 2>&1 & pids+=($!)
sleep 0.5

export HOME=$work/home
unset XDG_DATA_HOME XDG_CACHE_HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

start_host() {
  # A previous run's window may take a moment to go.
  for _ in $(seq 50); do xdotool search --onlyvisible --name '^Lineatlas$' >/dev/null 2>&1 || break; sleep 0.1; done
  "$bin/lineatlas-host" >>"$work/host.log" 2>&1 & host=$!
  pids+=($host)
  # A search can die on an X error when a window vanishes while it walks the tree (the web
  # view's start-up windows come and go), so search again until the window is found.
  wid=""
  for _ in $(seq 60); do
    wid=$(xdotool search --onlyvisible --name '^Lineatlas$' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.5
  done
}
