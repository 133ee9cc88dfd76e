#!/usr/bin/env bash
# Builds everything and runs every test suite: native Release, native Debug with
# AddressSanitizer + UndefinedBehaviorSanitizer, the WebAssembly builds and the interface.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
# Each step's wall time, summed up at the end (the CI log shows its tail).
times=()
last=""; last_start=$SECONDS
step() {
  [ -n "$last" ] && times+=("$(printf '%5d s  %s' $((SECONDS - last_start)) "$last")")
  last="$*"; last_start=$SECONDS
  echo; echo "== $*"
}
# printed on failure too, so a slow or failing step shows in the log's tail
summary() {
  step "end"
  echo
  printf '%s\n' "${times[@]}"
  printf '%5d s  in all\n' "$SECONDS"
}
trap summary EXIT

step "setup (Debian and npm packages)"
"$here/scripts/setup.sh"
export NODE_PATH=/usr/share/nodejs
jobs=$(nproc)

step "native release: build"
cmake --preset release -G Ninja >/dev/null
cmake --build --preset release -j "$jobs"
step "native release: tests"
ctest --preset release -j "$jobs"

step "native asan+ubsan: build"
cmake --preset asan -G Ninja >/dev/null
cmake --build --preset asan -j "$jobs"
step "native asan+ubsan: tests"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan -j "$jobs"

for extra in scripts/test.d/*.sh; do
  [ -f "$extra" ] || continue
  step "$(basename "$extra" .sh)"
  bash "$extra"
done
echo
echo "all test suites passed"
