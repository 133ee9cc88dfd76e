#!/usr/bin/env bash
# Builds the fuzz targets (preset fuzz, build-fuzz/) and runs the scout reader target.
#   tests/scout/fuzz/run.sh [SECONDS]   (default 600)
exec "$(cd "$(dirname "$0")/../../.." && pwd)/tests/fuzz/run.sh" "${1:-600}" fuzz_scout_readers
