#!/usr/bin/env bash
# The engine as WebAssembly: both builds (single-threaded and pthreads), their JavaScript
# interface tests under Node, and the golden dump compared with the native tool (built
# before this script by test.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cd "$here"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=$(nproc)

for preset in wasm wasm-threads; do
  start=$(date +%s)
  cmake --preset "$preset" -G Ninja >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "wasm: $preset built in $(( $(date +%s) - start )) s;" \
       "lineatlas_engine.wasm $(stat -c %s "build-$preset/engine/lineatlas_engine.wasm") bytes"
done

for dir in build-wasm/engine build-wasm-threads/engine; do
  LINEATLAS_ENGINE=$dir LINEATLAS_NATIVE=build/bin/lineatlas node --test tests/wasm/
done

node tests/wasm/golden.mjs --native build/bin/lineatlas --out build-wasm/golden \
  build-wasm/engine build-wasm-threads/engine
