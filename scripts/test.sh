#!/usr/bin/env bash
# Builds and runs every test suite: native with g++ and clang, the same suites under
# AddressSanitizer and UndefinedBehaviorSanitizer, zrq extract's under ThreadSanitizer, a
# bounded fuzzing run, the suites cross-built for aarch64 and s390x under qemu-user, the
# 32-bit Windows build under Wine, and the packages as a user receives them. Installs what it needs first. Fails when any test
# fails. UNZRQ_SKIP_FOREIGN=1 leaves the aarch64 and s390x stages out, UNZRQ_SKIP_WINDOWS=1
# the Windows stage; each says so.
set -euo pipefail
cd "$(dirname "$0")/.."
skip_foreign="${UNZRQ_SKIP_FOREIGN:-0}"
skip_windows="${UNZRQ_SKIP_WINDOWS:-0}"
extras=()
[ "$skip_foreign" = 1 ] || extras+=(foreign)
[ "$skip_windows" = 1 ] || extras+=(windows)
scripts/install-deps.sh "${extras[@]}"

jobs=$(nproc)
native() {  # name, extra cmake arguments...
  local dir="build-test-$1"; shift
  # Warnings are errors here, and the test and benchmark libraries must be found.
  cmake -S . -B "$dir" -G Ninja -DUNZRQ_WERROR=ON -DCMAKE_REQUIRE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_REQUIRE_FIND_PACKAGE_benchmark=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest -j "$jobs" --output-on-failure --no-tests=error)
}

echo "== native build, g++"
native gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc
echo "== native build, clang"
native clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
echo "== sanitized build (address, undefined), g++"
# The program under test is sanitized too: any finding aborts it and fails its case.
UBSAN_OPTIONS=print_stacktrace=1 \
  native sanitize -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Debug -DUNZRQ_SANITIZE=ON
echo "== ThreadSanitizer build, clang: the workers of zrq extract and create"
# zrq itself is built with it, so a data race among its workers fails the case.
tsan() {
  local dir="build-test-tsan"
  cmake -S . -B "$dir" -G Ninja -DUNZRQ_WERROR=ON -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DUNZRQ_TSAN=ON >/dev/null
  cmake --build "$dir" -j "$jobs" --target zrq unzrq zrq_tests
  (cd "$dir" && TSAN_OPTIONS=halt_on_error=1 ctest -j "$jobs" --output-on-failure \
    --no-tests=error -R 'ZrqExtract|ZrqCreate|ZrqOptions|^Library(Posix)?\.|^OpenedAhead')
}
tsan
echo "== fuzzing, 60 s"
scripts/fuzz.sh 60

# The unit and end-to-end suites for a Linux on another CPU, cross-compiled and run under
# qemu-user: s390x is big-endian, unlike the archive format.
foreign_cpu() {  # CPU, as Debian's triplet and qemu-user name it
  echo "== $1 build, cross-compiled, under qemu-user"
  local dir="build-test-$1"
  cmake -S . -B "$dir" -G Ninja -DUNZRQ_WERROR=ON -DBUILD_TESTING=ON \
    -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/linux-$1.cmake" >/dev/null
  cmake --build "$dir" -j "$jobs" --target unzrq zrq unit_tests e2e_tests zrq_tests \
    libzrq_c_program list_members
  (cd "$dir" && ctest -j "$jobs" --output-on-failure --no-tests=error)
}

if [ "$skip_foreign" = 1 ]; then
  echo "== skipping the aarch64 and s390x stages (UNZRQ_SKIP_FOREIGN=1)"
else
  foreign_cpu aarch64
  foreign_cpu s390x
fi

# The 32-bit Windows build, cross-compiled and run under Wine; its zip is checked below.
windows() {
  echo "== Windows build, mingw-w64 i686 under Wine"
  local dir="$1"
  cmake -S . -B "$dir" -G Ninja -DUNZRQ_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-i686.cmake >/dev/null
  cmake --build "$dir" -j "$jobs"
  # The same 32-bit prefix as the build's emulator uses, made and with its ports pointed at
  # plain files before any case runs; then one wineserver for the whole run, so that no case
  # waits for a fresh one.
  scripts/wine-prefix.sh "$dir/wine" win32
  export WINEPREFIX="$dir/wine" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wineserver -p
  # Its services start here, not under a case whose output they would hold open.
  wine wineboot >/dev/null 2>&1
  trap 'wineserver -k 2>/dev/null || true' EXIT
  (cd "$dir" && ctest -j "$jobs" --output-on-failure --no-tests=error)
}

package_builds=("$PWD/build-test-gcc")
# The aarch64 build's packages are checked with the others (s390x makes none).
[ "$skip_foreign" = 1 ] || package_builds+=("$PWD/build-test-aarch64")
if [ "$skip_windows" = 1 ]; then
  echo "== skipping the Windows stage and the Windows package (UNZRQ_SKIP_WINDOWS=1)"
else
  package_builds+=("$PWD/build-test-win")
  windows "$PWD/build-test-win"
fi

echo "== packages"
scripts/check-packages.sh "${package_builds[@]}"
