#!/usr/bin/env bash
# Builds the libFuzzer target with clang and runs it: first every regression input kept in
# fuzz/regressions/ (an input that once failed goes there, named for what it broke), then
# fresh inputs for the given number of seconds (default 60), starting from fuzz/corpus/.
# Fails on a crash, a leak, a hang or a broken invariant; what failed lands in
# build-fuzz/artifacts/.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="$root/build-fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DUNZRQ_FUZZ=ON -DUNZRQ_WERROR=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target extract_fuzzer
fuzzer="$build/fuzz/extract_fuzzer"
# The fuzzer works in scratch folders of its own, so every path it is given is absolute.
rm -rf "$build/artifacts" "$build/corpus"
mkdir -p "$build/artifacts" "$build/corpus"
options=(-timeout=10 -rss_limit_mb=2048 -artifact_prefix="$build/artifacts/")
shopt -s nullglob
regressions=("$root"/fuzz/regressions/*)
if [ ${#regressions[@]} -gt 0 ]; then
  "$fuzzer" "${options[@]}" "${regressions[@]}"
fi
"$fuzzer" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
  "$build/corpus" "$root/fuzz/corpus"
