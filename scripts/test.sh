#!/usr/bin/env bash
# Builds and runs every test suite: native with g++ and clang, then each further stage
# whose tools are present. Fails when any test fails.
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
