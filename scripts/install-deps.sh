#!/usr/bin/env bash
# Installs what building and testing need, from Debian's packages, when it is missing.
# Usage: scripts/install-deps.sh [foreign] [windows]
set -euo pipefail

sudo_cmd=""; [ "$(id -u)" -eq 0 ] || sudo_cmd=sudo
need=()
locales=()  # made with localedef
bare=()  # installed without the packages they recommend
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
want() { installed "$1" || need+=("$1"); }
# Packages of another Debian architecture become installable once dpkg knows it.
architecture() {
  dpkg --print-foreign-architectures | grep -qx "$1" || $sudo_cmd dpkg --add-architecture "$1"
}

# libclang-rt-14-dev: the fuzzer and sanitizer run-time libraries of clang. lld: links the
# static programs. dpkg-dev: dpkg-shlibdeps, which finds what the .deb depends on. lintian,
# man-db, file and unzip: scripts/check-packages.sh, which checks the packages and the man
# pages. pkg-config: builds C programs against installed libzrq; abigail-tools: abidiff,
# which compares libzrq's ABI with the one kept in packaging/. python3-pytest: the Python
# package's tests.
for package in g++ clang libclang-rt-14-dev lld cmake ninja-build googletest libgtest-dev \
  libbenchmark-dev dpkg-dev lintian man-db file unzip pkg-config abigail-tools python3-pytest; do
  want "$package"
done
# hardening-check, for check-packages.sh too; devscripts recommends far more than it.
installed devscripts || bare+=(devscripts)

wanted=" $* "
# The aarch64 and s390x cross compilers and qemu-user to run what they build. Not
# qemu-user-binfmt: the tests start the emulator themselves, and the machine's binfmt_misc
# stays as it is.
if [[ "$wanted" == *" foreign "* ]]; then
  for package in g++-aarch64-linux-gnu g++-s390x-linux-gnu; do want "$package"; done
  installed qemu-user || bare+=(qemu-user)
  # The libraries of an arm64 system, where dpkg-shlibdeps finds what the arm64 .deb needs.
  architecture arm64
  for package in libc6:arm64 libgcc-s1:arm64 libstdc++6:arm64; do want "$package"; done
fi

if [[ "$wanted" == *" windows "* ]]; then
  architecture i386
  # wine32 runs the tests in a 32-bit prefix; wine64 lets scripts/check-packages.sh try the
  # program in a 64-bit one too.
  for package in g++-mingw-w64-i686 wine wine32 wine64; do want "$package"; done
  # The Windows tests run in other ANSI code pages too, which Wine takes from the locale.
  want locales
  locales=(ko_KR.UTF-8 pl_PL.UTF-8)
fi

if [ ${#need[@]} -ne 0 ] || [ ${#bare[@]} -ne 0 ]; then
  $sudo_cmd apt-get update -qq
  install=($sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq)
  [ ${#need[@]} -eq 0 ] || "${install[@]}" "${need[@]}" >/dev/null
  [ ${#bare[@]} -eq 0 ] || "${install[@]}" --no-install-recommends "${bare[@]}" >/dev/null
fi

for locale in "${locales[@]}"; do
  # locale -a spells them ko_KR.utf8.
  if ! locale -a | grep -qix "${locale%.UTF-8}.utf8"; then
    $sudo_cmd localedef -i "${locale%.UTF-8}" -f UTF-8 "$locale"
  fi
done
