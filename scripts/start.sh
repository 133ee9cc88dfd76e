#!/usr/bin/env bash
# Builds everything and starts the studio: the desktop window when a display is available,
# otherwise the loopback server with its address printed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
"$here/scripts/setup.sh"
export NODE_PATH=/usr/share/nodejs
for extra in scripts/build.d/*.sh; do
  [ -f "$extra" ] && bash "$extra"
done
cmake --preset release -G Ninja >/dev/null
cmake --build --preset release -j "$(nproc)"
bin="$here/build/bin"
if [ -x "$bin/lineatlas-host" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/lineatlas-host"
elif [ -x "$bin/lineatlas-serve" ]; then
  exec "$bin/lineatlas-serve"
fi
# No studio yet: show what the engine already does.
echo "The studio window is not built yet. The engine answers from the command line:"
echo "\$ build/bin/lineatlas call calculate_gmst '[2451545.0]'"
"$bin/lineatlas" call calculate_gmst '[2451545.0]'
echo "\$ build/bin/lineatlas call --list"
"$bin/lineatlas" call --list
