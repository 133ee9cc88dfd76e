#!/usr/bin/env bash
# The Debian package on a clean system: a fresh Debian 12 root (mmdebstrap from Debian's
# archive), the package installed there with apt (its dependencies from the archive), then
# from the installed paths: lineatlas --version, a lines command, lineatlas-serve with an asset
# fetched, and the studio started from the desktop entry's Exec line under Xvfb until the
# onboarding shows (an earlier profile moved into the XDG data folder first); finally the
# package is purged and no file of it is left behind.
#
#   scripts/check-package.sh [DEB]      (default: build/package/lineatlas_<version>_amd64.deb)
#
# Needs root (chroot, mounts). The root is kept in build/clean-root between runs (a run only
# re-installs the package); LINEATLAS_FRESH_ROOT=1 makes a new one. The onboarding's screenshot
# is build/clean-root-onboarding.png.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
deb=${1:-$(ls -t "$here"/build/package/lineatlas_*_amd64.deb 2>/dev/null | head -1)}
[ -f "$deb" ] || { echo "no package: build it with (cd build && cpack -G DEB)"; exit 2; }
[ "$(id -u)" = 0 ] || { echo "check-package.sh needs root (chroot)"; exit 2; }
root=$here/build/clean-root
shot=$here/build/clean-root-onboarding.png
passed=0 failed=0
check() {  # check NAME COMMAND...
  local name=$1; shift
  if "$@" >/dev/null 2>&1; then passed=$((passed + 1)); echo "  ok   $name"
  else failed=$((failed + 1)); echo "  FAIL $name"; fi
}
pids=() mounts=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null; done
}
trap cleanup EXIT
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/home/ada LANG=C.UTF-8 "$@"; }
started=$(date +%s)

if [ "${LINEATLAS_FRESH_ROOT:-0}" = 1 ] || [ ! -x "$root/usr/bin/apt-get" ]; then
  rm -rf "$root"
  echo "fresh Debian 12 root in $root"
  mmdebstrap --variant=apt --quiet bookworm "$root" http://deb.debian.org/debian || { echo "mmdebstrap failed"; exit 1; }
fi
for m in proc sys dev dev/pts tmp/.X11-unix; do
  mkdir -p "$root/$m" /$m
  mount --bind /$m "$root/$m" && mounts+=("$root/$m")
done
mkdir -p "$root/dev/shm" && mount -t tmpfs shm "$root/dev/shm" && mounts+=("$root/dev/shm")
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root dpkg --purge lineatlas >/dev/null 2>&1
rm -rf "$root/home/ada"; mkdir -p "$root/home/ada"
# A profile as an earlier release left it under the application id: moved on the first start.
mkdir -p "$root/home/ada/.local/share/llc.bluefern.lineatlas/databases/indexeddb"
echo "earlier profile" >"$root/home/ada/.local/share/llc.bluefern.lineatlas/databases/indexeddb/marker"

# The dependencies first, so that what the package itself adds and leaves can be told apart.
deps=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*)//; s/ //g')
in_root apt-get update -qq >/dev/null && in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $deps >"$root/tmp/deps.log" 2>&1
check "the dependencies install from Debian's archive" test $? = 0
snapshot() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp -o -path ./run -o -path ./home \
    -o -path ./var/lib/dpkg -o -path ./var/lib/apt -o -path ./var/cache -o -path ./var/log -o -path ./root \) -prune -o -print | sort)
}
snapshot >"$root/tmp/before"
cp "$deb" "$root/tmp/lineatlas.deb"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends /tmp/lineatlas.deb >"$root/tmp/install.log" 2>&1
check "apt installs the package ($(basename "$deb"))" test $? = 0
in_root dpkg -L lineatlas >"$root/tmp/files"
echo "     $(wc -l <"$root/tmp/files") paths installed"

in_root lineatlas --version >"$root/tmp/version" 2>&1
check "lineatlas --version ($(head -1 "$root/tmp/version"))" grep -q '^tzdata: ' "$root/tmp/version"
in_root lineatlas lines --date 1990-04-12 --time 14:30 --place "Paris, FR" --format geojson >"$root/tmp/lines.json" 2>"$root/tmp/lines.err"
check "lineatlas lines --place \"Paris, FR\" --format geojson" python3 -c "import json,sys; d=json.load(open('$root/tmp/lines.json')); sys.exit(0 if d['type']=='FeatureCollection' and len(d['features'])>10 else 1)"

in_root lineatlas-serve --port 0 >"$root/tmp/serve.log" 2>&1 & pids+=($!)
url=""
for _ in $(seq 50); do url=$(grep -o 'http://127.0.0.1:[0-9]*' "$root/tmp/serve.log" | head -1); [ -n "$url" ] && break; sleep 0.1; done
curl -sf "$url/" -o "$root/tmp/index.html"
asset=$(grep -o '/assets/[^"]*\.js' "$root/tmp/index.html" | head -1)
curl -sf "$url$asset" -o "$root/tmp/asset.js"
check "lineatlas-serve answers $url and serves $asset" test -s "$root/tmp/asset.js"
kill "${pids[-1]}" 2>/dev/null

# The studio from its menu entry: the Exec line of the installed desktop entry, under Xvfb.
n=110
while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/llc.bluefern.lineatlas.desktop" | sed 's/ %[fFuU]//')
chroot "$root" env -i PATH=/usr/bin:/bin HOME=/home/ada LANG=C.UTF-8 DISPLAY=":$n" $exec_line >"$root/tmp/studio.log" 2>&1 & pids+=($!)
wid=""
for _ in $(seq 120); do wid=$(DISPLAY=":$n" xdotool search --onlyvisible --name '^Lineatlas$' 2>/dev/null | head -1); [ -n "$wid" ] && break; sleep 0.5; done
check "the desktop entry's Exec ($exec_line) opens the window" test -n "$wid"
orange=0
for _ in $(seq 160); do
  [ -n "$wid" ] || break
  DISPLAY=":$n" timeout 20 import -window "$wid" "$shot" 2>/dev/null &&
    orange=$(convert "$shot" -fill black -opaque white -fuzz 6% -fill white -opaque '#E8871E' -fill black +opaque white \
      -format '%[fx:round(mean*w*h)]' info: | xargs printf '%.0f') &&
    [ "$orange" -ge 2000 ] && [ "$(convert "$shot" -format '%[pixel:p{3,3}]' info:)" = "srgb(5,5,5)" ] && break
  sleep 0.25
done
check "the onboarding shows ($orange pixels of its button's orange; $shot)" test "$orange" -ge 2000
check "its storage is in ~/.local/share/lineatlas" test -d "$root/home/ada/.local/share/lineatlas/localstorage"
check "the earlier profile was moved there, whole" bash -c "grep -qx 'earlier profile' '$root/home/ada/.local/share/lineatlas/databases/indexeddb/marker' && test ! -e '$root/home/ada/.local/share/llc.bluefern.lineatlas'"
kill "${pids[-1]}" 2>/dev/null; wait "${pids[-1]}" 2>/dev/null

# Purge: every file the package installed is gone, and nothing new is left outside the user's home.
in_root dpkg --purge lineatlas >"$root/tmp/purge.log" 2>&1
check "dpkg --purge lineatlas" test $? = 0
left=$(while read -r f; do [ -f "$root$f" ] || [ -L "$root$f" ] && echo "$f"; done <"$root/tmp/files")
check "no installed file is left${left:+ ($left)}" test -z "$left"
snapshot >"$root/tmp/after"
extra=$(comm -13 "$root/tmp/before" "$root/tmp/after")
check "the root holds what it held before the install${extra:+ (new: $extra)}" test -z "$extra"
echo "     $(($(date +%s) - started)) s"
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
