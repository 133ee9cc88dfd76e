#!/usr/bin/env bash
# The engine built to WebAssembly with Debian's Emscripten, single-threaded and with pthreads.
set -euo pipefail
cd "$(dirname "$0")/../.."
export NODE_PATH=/usr/share/nodejs
for preset in wasm wasm-threads; do
  cmake --preset "$preset" -G Ninja >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
done
