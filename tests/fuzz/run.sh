#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz: clang, ASan, UBSan, into build-fuzz/) and runs
# them on their corpora, at most JOBS at a time.
#   tests/fuzz/run.sh [SECONDS] [TARGET...]     default 600 s each, every target
# Each run works on a copy of tests/fuzz/corpus/<target>/ in build-fuzz/corpus/<target>/, so
# new inputs stay out of the repository; a crash, leak or timeout leaves its input in
# build-fuzz/findings/<target>/ and the run fails. Fuzzing needs clang's libFuzzer (Debian's
# clang and libclang-rt-14-dev); without it the script says so and exits 0 with FUZZ_OPTIONAL=1.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cd "$here"
seconds=${1:-600}
shift || true
all=(fuzz_spk fuzz_kernel_loader fuzz_scout_readers fuzz_chart_files fuzz_cli_args fuzz_request_head)
targets=("${@:-${all[@]}}")
jobs=${FUZZ_JOBS:-3}
out="$here/build-fuzz"

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/p.cpp"
if ! command -v clang++ >/dev/null || ! clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  echo "fuzz: clang++ with libFuzzer is not installed (Debian: clang libclang-rt-14-dev); fuzzing skipped"
  [ "${FUZZ_OPTIONAL:-0}" = 1 ] && exit 0
  exit 1
fi

[ -f "$out/CMakeCache.txt" ] || cmake --preset fuzz -G Ninja >/dev/null
cmake --build "$out" --target lineatlas_fuzzers -j "$(nproc)" >/dev/null

# Per target: extra seeds and libFuzzer options (inputs' length, one input's time limit).
declare -A max_len=([fuzz_spk]=16384 [fuzz_kernel_loader]=16384 [fuzz_scout_readers]=8192
                    [fuzz_chart_files]=4096 [fuzz_cli_args]=512 [fuzz_request_head]=2048)
run_one() {
  local t=$1 corpus="$out/corpus/$1" findings="$out/findings/$1"
  mkdir -p "$corpus" "$findings"
  cp -n "$here/tests/fuzz/corpus/$t/"* "$corpus/" 2>/dev/null || true
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     "$out/fuzz/$t" "$corpus" -max_total_time="$seconds" -max_len="${max_len[$t]}" -timeout=20 \
       -rss_limit_mb=2048 -artifact_prefix="$findings/" -print_final_stats=1 >"$out/findings/$t.log" 2>&1; then
    echo "fuzz: $t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$out/findings/$t.log" | grep -o '[0-9]*$') runs in ${seconds} s, no finding"
  else
    echo "fuzz: $t: FINDING (log: $out/findings/$t.log)"
    grep -m3 -E 'ERROR|SUMMARY|runtime error' "$out/findings/$t.log" || tail -5 "$out/findings/$t.log"
    return 1
  fi
}
status=0
pids=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || status=1; done
  run_one "$t" &
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || status=1; done
exit $status
