#!/usr/bin/env bash
# lineatlas-host killed (SIGKILL) right after the studio reports a chart saved, under Xvfb with
# a window manager: a new user types a birth into the birth-data dialog and presses Generate
# Map; the dialog closes as the studio says "Birth data saved!", and the host is killed at once.
# The next start with the same profile skips the onboarding, holds the person and the chart on
# screen whole (place, coordinates, zone, date and time), and draws the chart's lines.
# Screenshots land in build/host-window/.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=${LINEATLAS_BIN:-$here/build/bin}
shots=$here/build/host-window
mkdir -p "$shots"
# shellcheck source=desktop_session.sh
source "$here/tests/host/desktop_session.sh"

snap() { [ -n "$wid" ] && timeout 20 import -window "$wid" "$1" 2>/dev/null; }
region_pixels() {  # region_pixels FILE GEOMETRY COLOUR: pixels near a colour in a part of a screenshot
  convert "$1" -crop "$2" +repage -fuzz 6% -fill white -opaque "$3" -fill black +opaque white -format '%[fx:round(mean*w*h)]' info:
}
poll() {  # poll FILE TRIES COMMAND...: snap and run COMMAND (with FILE) until it succeeds
  local file=$1 tries=$2 i; shift 2
  for ((i = 0; i < tries; i++)); do
    snap "$file" && "$@" "$file" && return 0
    sleep 0.25
  done
  return 1
}
# The parts of the 1440 x 900 window the checks read (as in window_test.sh): the onboarding's
# orange buttons, the dialog's middle column with its orange "Generate Map", the place list
# under the city field, the globe with four planet colours.
onboarding_shows() { [ "$(region_pixels "$1" 1440x900+0+0 '#E8871E')" -ge 2000 ]; }
workspace_shows() { [ "$(convert "$1" -format '%[pixel:p{30,450}]' info:)" != "srgb(5,5,5)" ]; }
dialog_shows() { workspace_shows "$1" && [ "$(region_pixels "$1" 520x720+460+140 '#E8871E')" -ge 1500 ]; }
dialog_gone() { workspace_shows "$1" && ! dialog_shows "$1"; }
place_list_open() { [ "$(region_pixels "$1" 520x70+460+775 '#E8871E')" -ge 1500 ]; }
place_list_closed() { ! place_list_open "$1"; }
line_pixels() {
  local sum=0 c
  for c in '#00CED1' '#27AE60' '#F4C430' '#F4A0B5'; do sum=$((sum + $(region_pixels "$1" 1000x760+420+120 "$c"))); done
  echo "$sum"
}
lines_drawn() { [ "$(line_pixels "$1")" -ge 1500 ]; }

storage=$HOME/.local/share/lineatlas/localstorage/http_lineatlas.localhost_0.localstorage
# The stored person (date, time, place, coordinates, zone) and the chart on screen
# ("guest_birth_map": the same fields), one line each; nothing when either is missing.
read_saved() { python3 "$here/tests/host/stored_birth.py" "$storage" --chart; }

start_host
check "window appears" test -n "$wid"
[ -n "$wid" ] || { cat "$work/host.log"; echo "$passed passed, $((failed + 1)) failed"; exit 1; }
check "onboarding shows" poll "$work/onboarding.png" 160 onboarding_shows
xdotool windowactivate --sync "$wid" 2>/dev/null
for _ in 1 2 3; do xdotool key Return; sleep 0.4; done
check "the onboarding's last step opens the birth-data dialog" poll "$shots/crash-birth-dialog.png" 160 dialog_shows
# month, day, year; hours, minutes; then past the seconds switch and the uncertainty to the city
xdotool key --delay 80 1 1 Tab 0 3 Tab 1 9 7 8 Tab 2 1 Tab 1 5 Tab Tab Tab
xdotool type --delay 80 Lima
check "typing a city lists places" poll "$work/list.png" 80 place_list_open
xdotool key Down Return
check "choosing the first place closes the list" poll "$work/filled.png" 40 place_list_closed
xdotool key Return
# The dialog closes in the step that reports the birth saved: the host dies right then.
check "Generate Map: the dialog closes (the birth is reported saved)" poll "$shots/crash-saved.png" 80 dialog_gone
kill -KILL "$host"
wait "$host" 2>/dev/null
killed=$?
check "the host was killed by SIGKILL ($killed)" test "$killed" = 137
# the web view's own processes go with the host they served
for _ in $(seq 40); do xdotool search --onlyvisible --name '^Lineatlas$' >/dev/null 2>&1 || break; sleep 0.25; done

saved=$(read_saved)
person=$(sed -n 1p <<<"$saved")
chart=$(sed -n 2p <<<"$saved")
echo "     after the kill: person $person; chart $chart"
check "the person is stored whole" bash -c "grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2} Lima, Lima Province, Peru -12.0432 -77.0282 America/Lima$' <<<'$person'"
check "the chart on screen is stored whole, the person's birth" test -n "$chart" -a "$chart" = "$person"

start_host
check "the next start skips the onboarding" poll "$shots/crash-restart.png" 160 workspace_shows
check "the next start draws the saved chart's lines" poll "$shots/crash-restart-lines.png" 360 lines_drawn
check "the stored chart is still the one saved" test "$(read_saved)" = "$saved"
xdotool windowactivate --sync "$wid" 2>/dev/null; xdotool key alt+F4
for _ in $(seq 40); do kill -0 "$host" 2>/dev/null || break; sleep 0.25; done

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
