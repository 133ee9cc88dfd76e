#!/usr/bin/env bash
# lineatlas-host in a real window under Xvfb with a window manager (openbox, which enforces
# the window's size hints the way a desktop does):
#  - title, initial size 1440 x 900, minimum 1100 x 720 (a smaller resize is refused);
#  - the page comes from the asset table (the host's own server answers with the packed
#    index.html and the isolation headers) and shows the onboarding on #050505;
#  - desktop detection holds inside it: the keys finish the onboarding, which stores the
#    flag "1" in the web view's storage, and the next start opens /guest instead;
#  - a stored person with birth data gets the engine's chart drawn on the globe in the window;
#  - without a display the host exits with status 101 and a message.
# Screenshots land in build/host-window/.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=${LINEATLAS_BIN:-$here/build/bin}
dist=${LINEATLAS_DIST:-$here/build/app/dist}
shots=$here/build/host-window
mkdir -p "$shots"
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

# A fresh user: the web view's storage starts empty.
export HOME=$work/home
unset XDG_DATA_HOME XDG_CACHE_HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME"

start_host() {
  # A previous run's window may take a moment to go.
  for _ in $(seq 50); do xdotool search --onlyvisible --name '^Lineatlas$' >/dev/null 2>&1 || break; sleep 0.1; done
  "$bin/lineatlas-host" >"$work/host.log" 2>&1 & host=$!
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

geometry() { xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

# Pixels of a screenshot near a colour: orange #E8871E is the onboarding's primary button,
# #F0EDE6 the headings' text.
color_pixels() {  # color_pixels FILE COLOUR
  convert "$1" -fuzz 6% -fill white -opaque "$2" -fill black +opaque white -format '%[fx:round(mean*w*h)]' info:
}
orange_pixels() { color_pixels "$1" '#E8871E'; }

# A screenshot of the window; never without a window id (import would wait for a click).
snap() {  # snap FILE
  [ -n "$wid" ] && timeout 20 import -window "$wid" "$1" 2>/dev/null
}

wait_for_color() {  # wait_for_color FILE COLOUR MIN (within about 40 s, for a loaded machine)
  for _ in $(seq 160); do
    snap "$1" && [ "$(color_pixels "$1" "$2")" -ge "$3" ] && return 0
    sleep 0.25
  done
  return 1
}

start_host
check "window appears" test -n "$wid"
[ -n "$wid" ] || { cat "$work/host.log"; echo "$passed passed, $((failed + 1)) failed"; exit 1; }
check "title is Lineatlas" bash -c "xprop -id $wid _NET_WM_NAME | grep -q '= \"Lineatlas\"$'"
check "initial inner size 1440x900" test "$(geometry)" = 1440x900
check "minimum size hint 1100x720" bash -c "xprop -id $wid WM_NORMAL_HINTS | grep -q 'minimum size: 1100 by 720'"

check "onboarding shows" wait_for_color "$shots/onboarding.png" '#E8871E' 2000
check "background is #050505" test "$(convert "$shots/onboarding.png" -format '%[pixel:p{3,3}]' info:)" = "srgb(5,5,5)"

port=$(ss -ltnpH | awk -v p="pid=$host," 'index($0, p) { split($4, a, ":"); print a[2]; exit }')
check "host serves on a loopback port" test -n "$port"
curl -s -D "$work/headers" -o "$work/index.html" -x "http://127.0.0.1:$port" http://lineatlas.localhost/guest
check "host answers from the asset table" cmp -s "$work/index.html" "$dist/index.html"
check "isolation headers" bash -c "grep -qi '^Cross-Origin-Opener-Policy: same-origin' $work/headers && grep -qi '^Cross-Origin-Embedder-Policy: require-corp' $work/headers"
check "only on 127.0.0.1" bash -c "! ss -ltnpH | grep 'pid=$host,' | grep -qv '127.0.0.1:'"

xdotool windowsize --sync "$wid" 800 600 2>/dev/null || xdotool windowsize "$wid" 800 600; sleep 0.5
check "resize below 1100x720 is refused ($(geometry))" test "$(geometry)" = 1100x720
xdotool windowsize "$wid" 1300 800; sleep 0.5
check "resize above the minimum works ($(geometry))" test "$(geometry)" = 1300x800
xdotool windowsize "$wid" 1440 900; sleep 0.5

# Keys reach the onboarding only in desktop mode; finishing stores the flag.
xdotool windowactivate --sync "$wid" 2>/dev/null
for _ in 1 2 3; do xdotool key Return; sleep 0.4; done
flag_file=$HOME/.local/share/lineatlas/localstorage/http_lineatlas.localhost_0.localstorage
read_flag() {
  python3 - "$flag_file" <<'PY' 2>/dev/null
import sqlite3, sys
c = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
row = c.execute("select value from ItemTable where key = 'lineatlas_desktop_onboarded'").fetchone()
print(bytes(row[0]).decode('utf-16-le') if row else '')
PY
}
flag=""
for _ in $(seq 80); do flag=$(read_flag); [ "$flag" = 1 ] && break; sleep 0.25; done
check "Enter x3 finishes the onboarding (flag \"1\" stored)" test "$flag" = 1
kill "$host"; wait "$host" 2>/dev/null

start_host
check "second start shows a page" wait_for_color "$shots/second-start.png" '#F0EDE6' 800
# The onboarding fills the window with #050505 edge to edge; the workspace that follows it
# has its toolbar column along the left edge (its own buttons may be orange too).
check "second start skips the onboarding" test "$(convert "$shots/second-start.png" -format '%[pixel:p{30,450}]' info:)" != "srgb(5,5,5)"
# Closing the window (the window manager's Alt+F4) ends the host normally.
xdotool windowactivate --sync "$wid" 2>/dev/null; xdotool key alt+F4
for _ in $(seq 40); do kill -0 "$host" 2>/dev/null || break; sleep 0.25; done
if kill -0 "$host" 2>/dev/null; then status=running; kill "$host"; else wait "$host"; status=$?; fi
check "closing the window exits with status 0 ($status)" test "$status" = 0

# A person with birth data in the stored project: the next start computes the chart with the
# engine inside the web view and draws its lines on the globe (planet colours in the globe's
# part of the window, right of the layer panel and below the status card).
seed_person() {
  python3 - "$flag_file" <<'PY'
import json, sqlite3, sys
c = sqlite3.connect(sys.argv[1])
def get(key):
    row = c.execute("select value from ItemTable where key = ?", (key,)).fetchone()
    return bytes(row[0]).decode('utf-16-le') if row else None
project_id = get('guestBirthChartCurrentProjectId')
project = json.loads(get('guest_project_' + project_id))
person = {'id': '0193a000-0000-7000-8000-000000000001', 'name': 'My Birth Map', 'birthDate': '1978-11-03',
          'birthTime': '21:15', 'gender': 'prefer_not_to_say', 'status': 'alive',
          'locations': [{'type': 'birth', 'place': 'Lima, Peru', 'lat': -12.0432, 'lng': -77.0282,
                         'tzId': 'America/Lima', 'date': '1978-11-03'}]}
project['nodes'] = [{'id': person['id'], 'type': 'person', 'position': {'x': 0, 'y': 0}, 'data': person}]
c.execute("insert or replace into ItemTable (key, value) values (?, ?)",
          ('guest_project_' + project_id, json.dumps(project).encode('utf-16-le')))
c.commit()
print(project_id)
PY
}
line_pixels() {  # line_pixels FILE: pixels of four planet colours in the globe's part
  local sum=0 c n
  convert "$1" -crop 1000x760+420+120 +repage "$work/globe-part.png"
  for c in '#00CED1' '#27AE60' '#F4C430' '#F4A0B5'; do
    n=$(color_pixels "$work/globe-part.png" "$c"); sum=$((sum + n))
  done
  echo "$sum"
}
wait_for_lines() {  # wait_for_lines FILE MIN (within about 90 s: engine start-up and first frames)
  for _ in $(seq 180); do
    snap "$1" && [ "$(line_pixels "$1")" -ge "$2" ] && return 0
    sleep 0.5
  done
  return 1
}
check "a stored person is seeded into the web view's storage" test -n "$(seed_person)"
start_host
check "the engine's chart is drawn on the globe in the window" wait_for_lines "$shots/computed-chart.png" 1500
echo "     line pixels: $(line_pixels "$shots/computed-chart.png")"
kill "$host"; wait "$host" 2>/dev/null

(unset DISPLAY WAYLAND_DISPLAY; "$bin/lineatlas-host" >"$work/nodisplay.log" 2>&1); status=$?
check "no display: exit status 101 ($status)" test "$status" = 101
check "no display: message" grep -q '^error while running Lineatlas' "$work/nodisplay.log"

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
