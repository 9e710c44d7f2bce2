#!/usr/bin/env bash
# Makes a Wine prefix for the Windows program and its tests, 32-bit (the default, which the
# tests use) or 64-bit, in which no DOS device leads to a device of this machine: a member
# name that slipped through the device check would write there. The ports a test could name
# (COM1-9, LPT1-9) are plain files in PREFIX/devices, where a test can look for stray bytes.
# Fails, saying why, when any link in PREFIX/dosdevices still leads into /dev.
# Usage: scripts/wine-prefix.sh PREFIX [win32|win64]
set -euo pipefail

fail() { echo "wine-prefix: FAIL: $*" >&2; exit 1; }

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 PREFIX [win32|win64]" >&2
  exit 2
fi
arch="${2:-win32}"
case "$arch" in
  win32 | win64) ;;
  *) echo "wine-prefix: the architecture is win32 or win64, not $arch" >&2; exit 2 ;;
esac
prefix="$(mkdir -p "$1" && cd "$1" && pwd)"
# WINEARCH only counts when the prefix is made; with wine64 installed, a prefix made
# without it is 64-bit.
export WINEPREFIX="$prefix" WINEARCH="$arch" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
made_as() { sed -n 's/^#arch=//p' "$prefix/system.reg" 2>/dev/null || true; }
made="$(made_as)"
if [ -n "$made" ] && [ "$made" != "$arch" ]; then
  fail "$prefix is a $made prefix, not $arch; remove it and run this again"
fi
# A lasting server (wineserver -p) would keep Wine from starting afresh below.
wineserver -k 2>/dev/null || true
wine wineboot --init >/dev/null 2>&1 || fail "wineboot cannot make a $arch prefix in $prefix"
wineserver -w  # the registry is on disk once the server has ended
[ "$(made_as)" = "$arch" ] || fail "$prefix was made as '$(made_as)', not $arch"

# At every start Wine links the ports anew: first each one named in HKLM\Software\Wine\Ports,
# then each /dev/ttyS*, ttyUSB*, ttyACM* (COM) and /dev/lp* (LPT) it finds, at the lowest
# number up to 256 that the key leaves free. So 10-255 are named there with empty values,
# which take a number and make no link, and since the key cannot name 256, a folder stands
# there instead, which Wine can neither remove nor replace with a link.
mkdir -p "$prefix/devices"
settings="$prefix/devices/ports.reg"
printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\r\n' >"$settings"
for kind in com lpt; do
  for n in $(seq 1 255); do
    if [ "$n" -le 9 ]; then
      : >"$prefix/devices/$kind$n"
      printf '"%s"="%s"\r\n' "${kind^^}$n" "$prefix/devices/$kind$n"
    else
      printf '"%s"=""\r\n' "${kind^^}$n"
    fi
  done >>"$settings"
  last="$prefix/dosdevices/${kind}256"
  if [ -L "$last" ] || [ ! -d "$last" ]; then
    rm -f "$last"
    mkdir "$last"
  fi
done
wine regedit /S "$settings" >/dev/null 2>&1 || fail "regedit cannot import $settings"
wineserver -w
wine cmd /c exit >/dev/null 2>&1 || fail "wine cannot start in $prefix"
wineserver -w

for kind in com lpt; do
  for n in 1 2 3 4 5 6 7 8 9; do
    if [ "$(readlink "$prefix/dosdevices/$kind$n")" != "$prefix/devices/$kind$n" ]; then
      fail "$kind$n is not linked to $prefix/devices/$kind$n"
    fi
  done
done
into_dev=()
for link in "$prefix/dosdevices"/*; do
  [ -L "$link" ] || continue
  target="$(readlink "$link")"
  resolved="$(readlink -m "$link")"
  if [[ "$target/" == /dev/* || "$resolved/" == /dev/* ]]; then
    into_dev+=("${link##*/} -> $target")
  fi
done
if [ ${#into_dev[@]} -ne 0 ]; then
  fail "links in $prefix/dosdevices still lead into /dev: ${into_dev[*]}"
fi
