#!/usr/bin/env bash
# Builds the scout reader fuzz target with clang (libFuzzer, ASan, UBSan) and runs it.
#   tests/scout/fuzz/run.sh [SECONDS]   (default 600)
set -euo pipefail
here=$(cd "$(dirname "$0")/../../.." && pwd)
out="$here/build-fuzz"
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -ffp-contract=off \
  -fno-math-errno -I"$here/engine" "$here"/tests/scout/fuzz/fuzz_scout_readers.cpp "$here"/engine/scout/*.cpp \
  "$here"/engine/core/thread_pool.cpp -o "$out/fuzz_scout_readers" -lpthread
cp -n "$here"/tests/scout/fuzz/seeds/* "$out/corpus/" 2>/dev/null || true
"$out/fuzz_scout_readers" "$out/corpus" -max_total_time="${1:-600}" -max_len=8192 -timeout=20 -print_final_stats=1
