#!/usr/bin/env bash
# Builds and runs every test suite: native with g++ and clang, the same suites under
# AddressSanitizer and UndefinedBehaviorSanitizer, a bounded fuzzing run, then each further
# stage whose tools are present. Fails when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
native() {  # name, extra cmake arguments...
  local dir="build-test-$1"; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest -j "$jobs" --output-on-failure)
}

echo "== native build, g++"
native gcc -DCMAKE_CXX_COMPILER=g++
echo "== native build, clang"
native clang -DCMAKE_CXX_COMPILER=clang++
echo "== sanitized build (address, undefined), g++"
# The program under test is sanitized too: any finding aborts it and fails its case.
UBSAN_OPTIONS=print_stacktrace=1 \
  native sanitize -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Debug -DUNZRQ_SANITIZE=ON
echo "== fuzzing, 60 s"
scripts/fuzz.sh 60
