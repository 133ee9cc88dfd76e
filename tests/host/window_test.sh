#!/usr/bin/env bash
# lineatlas-host in a real window under Xvfb with a window manager (openbox, which enforces
# the window's size hints the way a desktop does):
#  - title, initial size 1440 x 900, minimum 1100 x 720 (a smaller resize is refused);
#  - the page comes from the asset table (the host's own server answers with the packed
#    index.html and the isolation headers) and shows the onboarding on #050505;
#  - desktop detection holds inside it: the keys finish the onboarding, which stores the
#    flag "1" in the web view's storage, and the next start opens /guest instead;
#  - a new user's journey, by keyboard and mouse as a user does it: the onboarding's last step
#    opens the birth-data dialog; date, time and a searched city typed in draw the engine's
#    lines on the globe; a line's card links to an outside map, which opens in the desktop's
#    default browser (a stand-in here) while the window keeps the studio; the chart wheel
#    opens; F5 reloads the studio and the person's lines come back; the next start draws them
#    again;
#  - without a display the host exits with status 101 and a message.
# Screenshots land in build/host-window/.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=${LINEATLAS_BIN:-$here/build/bin}
dist=${LINEATLAS_DIST:-$here/build/app/dist}
shots=$here/build/host-window
mkdir -p "$shots"
# shellcheck source=desktop_session.sh
source "$here/tests/host/desktop_session.sh"

# The user's default browser and mail program: a stand-in that notes each address it is given.
opened=$work/opened
mkdir -p "$HOME/.local/share/applications" "$HOME/.config"
cat >"$work/browser" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>'$opened'
EOF
chmod +x "$work/browser"
cat >"$HOME/.local/share/applications/test-browser.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Test browser
Exec=$work/browser %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;
NoDisplay=true
EOF
{ echo '[Default Applications]'; printf '%s\n' x-scheme-handler/{http,https,mailto}=test-browser.desktop; } >"$HOME/.config/mimeapps.list"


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
# ---- The journey of a new user, in the window the onboarding left open ----
# Parts of the window (1440 x 900) that the checks read:
#  - the globe: right of the toolbar, below the status card, left of the panel column;
#  - the dialog's middle column (its orange "Generate Map" button, lower while the place list
#    is open);
#  - the panel column on the right (a line card's links, orange and underlined);
#  - the chart wheel in the bottom right corner, where the "Birth Chart" pill opens it.
globe_part=1000x760+420+120
dialog_part=520x720+460+140
list_open_part=520x70+460+775
panel_part=310x600+1125+280
wheel_part=260x260+1150+480
pill_at="1368 866"

region_pixels() {  # region_pixels FILE GEOMETRY COLOUR [FUZZ]: pixels near a colour in a part of a screenshot
  convert "$1" -crop "$2" +repage -fuzz "${4:-6%}" -fill white -opaque "$3" -fill black +opaque white \
    -format '%[fx:round(mean*w*h)]' info:
}
region_points() {  # region_points FILE GEOMETRY COLOUR: "x y" (window coordinates) of the pixels near a colour
  local off=${2#*+}
  convert "$1" -crop "$2" +repage -fuzz 6% -fill white -opaque "$3" -fill black +opaque white txt:- |
    awk -F'[,: ]+' -v ox="${off%%+*}" -v oy="${off#*+}" '/#FFFFFF/ { print $1 + ox, $2 + oy }'
}
line_pixels() {  # line_pixels FILE: pixels of four planet colours in the globe's part
  local sum=0 c
  for c in '#00CED1' '#27AE60' '#F4C430' '#F4A0B5'; do sum=$((sum + $(region_pixels "$1" "$globe_part" "$c"))); done
  echo "$sum"
}
# Planet colours in the wheel's corner: the wheel draws each body's glyph in its colour.
wheel_colours() {  # wheel_colours FILE: how many of seven planet colours show there (10 pixels or more)
  local n=0 c
  for c in '#E8871E' '#00CED1' '#F4C430' '#A87DC8' '#27AE60' '#F4A0B5' '#6A9FB5'; do
    [ "$(region_pixels "$1" "$wheel_part" "$c" 10%)" -ge 10 ] && n=$((n + 1))
  done
  echo "$n"
}
# A point on a Jupiter line (#F4C430) where the line is drawn solid (at least 8 of its colour's
# pixels around it, but not inside a filled patch of the colour such as a marker's picture,
# which opens the marker's card instead), left of the panel column: of those points in screen
# order, the one N quarters of the way down.
line_spot() {  # line_spot FILE N
  region_points "$1" 680x760+420+120 '#F4C430' | awk -v part="$2" '
    { x[NR] = $1; y[NR] = $2; on[$1 "," $2] = 1 }
    END {
      for (i = 1; i <= NR; i += 3) {
        k = 0
        for (dx = -2; dx <= 2; dx++) for (dy = -2; dy <= 2; dy++) if (((x[i] + dx) "," (y[i] + dy)) in on) k++
        if (k >= 8 && k <= 18) { m++; cx[m] = x[i]; cy[m] = y[i] }
      }
      if (m) { j = int(m * part / 4); if (j < 1) j = 1; print cx[j], cy[j] }
    }'
}
# The first outside link of a line card ("Open in Google Maps", orange and underlined): the
# first row of the panel column with 60 or more orange pixels is the underline.
link_spot() {  # link_spot FILE
  region_points "$1" "$panel_part" '#E8871E' | awk '
    { n[$2]++; sx[$2] += $1 }
    END { for (r = 280; r < 880; r++) if (n[r] >= 60) { printf "%d %d\n", sx[r] / n[r], r - 5; exit } }'
}
click_at() {  # click_at X Y: move there, let the page see the pointer rest, then press and release
  xdotool mousemove --window "$wid" "$1" "$2"; sleep 0.2
  xdotool mousemove_relative 1 0; sleep 0.3
  xdotool mousedown 1; sleep 0.1; xdotool mouseup 1
}
poll() {  # poll FILE TRIES COMMAND...: snap and run COMMAND (with FILE) until it succeeds
  local file=$1 tries=$2 i; shift 2
  for ((i = 0; i < tries; i++)); do
    snap "$file" && "$@" "$file" && return 0
    sleep 0.25
  done
  return 1
}
workspace_shows() { [ "$(convert "$1" -format '%[pixel:p{30,450}]' info:)" != "srgb(5,5,5)" ]; }
dialog_shows() { workspace_shows "$1" && [ "$(region_pixels "$1" "$dialog_part" '#E8871E')" -ge 1500 ]; }
place_list_open() { [ "$(region_pixels "$1" "$list_open_part" '#E8871E')" -ge 1500 ]; }
place_list_closed() { ! place_list_open "$1"; }
lines_at_least() { [ "$(line_pixels "$2")" -ge "$1" ]; }
wheel_shows() { [ "$(wheel_colours "$1")" -ge 5 ]; }
page_restarted() { [ "$(wheel_colours "$1")" -le 1 ] && [ "$(line_pixels "$1")" -le 300 ]; }
has_link() { [ -n "$(link_spot "$1")" ]; }
# A card on the panel column: its background at the window's right edge, above the chart widget.
card_open() { [ "$(convert "$1" -format '%[fx:round(255 * p{1432,300}.b)]' info:)" -ge 12 ]; }
card_closed() { ! card_open "$1"; }
one_studio_window() {  # (a search can die on an X error while windows come and go: ask again)
  local n
  for _ in 1 2 3; do
    n=$(xdotool search --onlyvisible --name '^Lineatlas$' 2>/dev/null | wc -l) && [ "$n" = 1 ] && return 0
    sleep 0.5
  done
  return 1
}
read_person() { python3 "$here/tests/host/stored_birth.py" "$flag_file"; }  # the stored project's person

# a name several shipped cities share is stored with its region
typed_person="1978-11-03 21:15 Lima, Lima Province, Peru -12.0432 -77.0282 America/Lima"
# The keyboard starts in Birth Date (month, day, year), then Birth Time (hours, minutes; AM and
# PM are off for a 24-hour hour), the seconds switch, the uncertainty choice and Birth Location.
type_birth() { xdotool key --delay 80 1 1 Tab 0 3 Tab 1 9 7 8 Tab 2 1 Tab 1 5 Tab Tab Tab; }
wait_for_person() {  # wait_for_person [EXPECTED]: the stored person (any, or the expected one)
  for _ in $(seq 80); do
    person=$(read_person)
    [ -n "$person" ] && { [ -z "${1:-}" ] || [ "$person" = "$1" ]; } && return 0
    sleep 0.25
  done
  return 1
}

journey_start=$(date +%s)
check "the onboarding's last step opens the birth-data dialog" poll "$shots/birth-dialog.png" 160 dialog_shows
type_birth
xdotool type --delay 80 Lima
check "typing a city lists places" poll "$shots/birth-place-list.png" 80 place_list_open
xdotool key Down Return
check "choosing the first place closes the list" poll "$shots/birth-filled.png" 40 place_list_closed
xdotool key Return
wait_for_person
# A date field takes a part's digits as one number only while they come within a second of
# each other; on a loaded machine they may not, so a birth stored otherwise than typed is typed
# again through the toolbar's first entry, "Edit Birth Data" (the place stays chosen).
for retry in 1 2; do
  [ "$person" = "$typed_person" ] && break
  echo "     stored as $person: typing the birth again"
  click_at 21 78
  poll "$work/edit-dialog.png" 80 dialog_shows && { type_birth; xdotool key Return; }
  wait_for_person "$typed_person"
done
check "the person is stored as typed ($person)" test "$person" = "$typed_person"
check "Generate Map: the typed birth draws the engine's lines on the globe" poll "$shots/journey-lines.png" 360 lines_at_least 1500

# A line's card lists cities along it, each with a link to an outside map: following it hands
# the address to the default browser, and the window stays on the studio.
# The globe draws frames only while something moves, and picks the line under the pointer in
# a frame: a click that comes before that frame picks nothing, so each point gets two clicks.
card=""
for part in 2 2 1 1 3 3; do
  snap "$work/globe.png"; spot=$(line_spot "$work/globe.png" "$part")
  [ -n "$spot" ] || continue
  click_at $spot
  poll "$work/card.png" 24 card_open && { card=1; break; }
done
check "clicking a line opens its card" test -n "$card"
check "... listing cities along it with outside links" poll "$shots/line-card.png" 120 has_link
spot=$(link_spot "$shots/line-card.png")
[ -n "$spot" ] && click_at $spot
for _ in $(seq 40); do [ -s "$opened" ] && break; sleep 0.25; done
check "the link opens in the default browser ($(head -1 "$opened" 2>/dev/null))" \
  grep -Eq '^https://www\.google\.com/maps\?q=-?[0-9.]+,-?[0-9.]+$' "$opened"
check "one address, once" test "$(wc -l <"$opened" 2>/dev/null)" = 1
check "no other window opened" one_studio_window
check "the window still shows the studio with the card" poll "$shots/after-link.png" 8 has_link
xdotool key Escape
check "Escape closes the card" poll "$work/closed.png" 40 card_closed
# The chart wheel: the "Birth Chart" pill in the corner opens the chart widget.
click_at $pill_at
check "the chart wheel shows" poll "$shots/chart-wheel.png" 80 wheel_shows
# F5 reloads the studio (the page starts over: the chart widget's open state is not kept), and
# the stored person's lines come back.
xdotool key F5
check "F5 reloads the studio" poll "$work/reloading.png" 80 page_restarted
check "after the reload the person's lines come back" poll "$shots/reloaded-lines.png" 360 lines_at_least 1500
echo "     journey: $(($(date +%s) - journey_start)) s; line pixels $(line_pixels "$shots/journey-lines.png") typed, $(line_pixels "$shots/reloaded-lines.png") reloaded"
kill "$host"; wait "$host" 2>/dev/null

start_host
check "second start shows a page" wait_for_color "$shots/second-start.png" '#F0EDE6' 800
# The onboarding fills the window with #050505 edge to edge; the workspace that follows it
# has its toolbar column along the left edge (its own buttons may be orange too).
check "second start skips the onboarding" workspace_shows "$shots/second-start.png"
# The stored person's chart is computed by the engine inside the web view and drawn again.
check "second start draws the stored person's lines" poll "$shots/computed-chart.png" 360 lines_at_least 1500
echo "     line pixels: $(line_pixels "$shots/computed-chart.png")"
# Closing the window (the window manager's Alt+F4) ends the host normally.
xdotool windowactivate --sync "$wid" 2>/dev/null; xdotool key alt+F4
for _ in $(seq 40); do kill -0 "$host" 2>/dev/null || break; sleep 0.25; done
if kill -0 "$host" 2>/dev/null; then status=running; kill "$host"; else wait "$host"; status=$?; fi
check "closing the window exits with status 0 ($status)" test "$status" = 0

(unset DISPLAY WAYLAND_DISPLAY; "$bin/lineatlas-host" >"$work/nodisplay.log" 2>&1); status=$?
check "no display: exit status 101 ($status)" test "$status" = 101
check "no display: message" grep -q '^error while running Lineatlas' "$work/nodisplay.log"

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
