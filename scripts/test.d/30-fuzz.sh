#!/usr/bin/env bash
# Every fuzz target (kernel files, chart files, the command line's arguments, the loopback
# server's requests, the scout's readers) for 30 s on its corpus, built with clang's libFuzzer,
# ASan and UBSan in build-fuzz/ (see tests/fuzz/run.sh); several at once where cores allow.
# Skipped, saying so, where clang's libFuzzer is not installed.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
jobs=$(( $(nproc) / 2 ))
[ "$jobs" -lt 1 ] && jobs=1
[ "$jobs" -gt 6 ] && jobs=6
FUZZ_OPTIONAL=1 FUZZ_JOBS=$jobs exec bash "$here/tests/fuzz/run.sh" "${FUZZ_SECONDS:-30}"
