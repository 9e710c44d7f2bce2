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

# The 32-bit Windows build, cross-compiled and run under Wine.
windows_tools=(i686-w64-mingw32-g++-posix wine wineserver)
missing=()
for tool in "${windows_tools[@]}"; do command -v "$tool" >/dev/null || missing+=("$tool"); done
if [ ${#missing[@]} -ne 0 ]; then
  echo "== skipping the Windows stage: ${missing[*]} not found" \
    "(scripts/install-deps.sh windows installs them)"
  exit 0
fi

echo "== Windows build, mingw-w64 i686 under Wine"
dir="$PWD/build-test-win"
cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-i686.cmake >/dev/null
cmake --build "$dir" -j "$jobs"
# One wineserver for the whole run, so that no case waits for a fresh one; the prefix is
# made before the cases start in parallel. The same prefix as the build's emulator uses.
export WINEPREFIX="$dir/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
wine wineboot --init >/dev/null 2>&1
(cd "$dir" && ctest -j "$jobs" --output-on-failure)
