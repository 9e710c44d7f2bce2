#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them side by side, each for the given
# number of seconds (default 60): extract_fuzzer unpacks generated archives, round_trip_fuzzer
# writes archives and reads them back, library_fuzzer opens random bytes through libzrq's C
# interface. Each first runs every regression input kept for it (an input that once failed
# goes there, named for what it broke: fuzz/regressions/, fuzz/round-trip-regressions/ and
# fuzz/library-regressions/), then fresh inputs, starting from fuzz/corpus/ (also the
# library's) and fuzz/round-trip-corpus/.
# Fails on a crash, a leak, a hang or a broken invariant in any; what failed lands in
# build-fuzz/artifacts/NAME/, and all a fuzzer said in build-fuzz/NAME.log.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="$root/build-fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DUNZRQ_FUZZ=ON -DUNZRQ_WERROR=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target extract_fuzzer round_trip_fuzzer library_fuzzer
rm -rf "$build/artifacts" "$build/corpus"
shopt -s nullglob

# One fuzzer's run: NAME SEED_FOLDER REGRESSION_FOLDER. The fuzzers work in scratch folders
# of their own, so every path they are given is absolute.
run() {
  local fuzzer="$build/fuzz/$1" artifacts="$build/artifacts/$1" corpus="$build/corpus/$1"
  mkdir -p "$artifacts" "$corpus"
  local options=(-timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/")
  local regressions=("$3"/*)
  if [ ${#regressions[@]} -gt 0 ]; then
    "$fuzzer" "${options[@]}" "${regressions[@]}"
  fi
  "$fuzzer" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 "$corpus" "$2"
}

run extract_fuzzer "$root/fuzz/corpus" "$root/fuzz/regressions" >"$build/extract_fuzzer.log" 2>&1 &
extract=$!
run round_trip_fuzzer "$root/fuzz/round-trip-corpus" "$root/fuzz/round-trip-regressions" \
  >"$build/round_trip_fuzzer.log" 2>&1 &
round_trip=$!
run library_fuzzer "$root/fuzz/corpus" "$root/fuzz/library-regressions" \
  >"$build/library_fuzzer.log" 2>&1 &
library=$!

# Waits for one fuzzer, NAME PID; shows its final figures, or the end of its log when it failed.
finish() {
  if wait "$2"; then
    echo "== $1: passed"
    grep -a '^stat::\|^Done ' "$build/$1.log" || true
    return 0
  fi
  echo "== $1: FAILED; the end of $build/$1.log:"
  tail -n 60 "$build/$1.log"
  return 1
}
status=0
finish extract_fuzzer "$extract" || status=1
finish round_trip_fuzzer "$round_trip" || status=1
finish library_fuzzer "$library" || status=1
exit "$status"
