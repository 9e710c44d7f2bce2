#!/usr/bin/env bash
# Installs what building and testing need, from Debian's packages, when it is missing.
# Usage: scripts/install-deps.sh [windows]
set -euo pipefail

need=()
want() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed' || need+=("$1"); }

# libclang-rt-14-dev: the fuzzer and sanitizer run-time libraries of clang. lintian, man-db
# and unzip: scripts/check-packages.sh, which checks the .deb, the man page and the .zip.
for package in g++ clang libclang-rt-14-dev cmake ninja-build googletest libgtest-dev \
  libbenchmark-dev lintian man-db unzip; do
  want "$package"
done

if [ "${1:-}" = windows ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    sudo_cmd=""; [ "$(id -u)" -eq 0 ] || sudo_cmd=sudo
    $sudo_cmd dpkg --add-architecture i386
  fi
  for package in g++-mingw-w64-i686 wine wine32; do want "$package"; done
fi

[ ${#need[@]} -eq 0 ] && exit 0
sudo_cmd=""; [ "$(id -u)" -eq 0 ] || sudo_cmd=sudo
$sudo_cmd apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${need[@]}" >/dev/null
