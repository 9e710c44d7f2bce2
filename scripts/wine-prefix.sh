#!/usr/bin/env bash
# Makes the Wine prefix that the Windows tests run in, with every serial and parallel port a
# test could name (COM1-9, LPT1-9) pointed at a plain file in PREFIX/devices: a fresh prefix
# links them to the machine's real devices, and a member name that slipped through the
# device check would write there. Usage: scripts/wine-prefix.sh PREFIX
set -euo pipefail
prefix="$(mkdir -p "$1" && cd "$1" && pwd)"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine wineboot --init >/dev/null 2>&1
mkdir -p "$prefix/devices"
ports=()
for n in 1 2 3 4 5 6 7 8 9; do ports+=("com$n" "lpt$n"); done
# Wine makes the links anew at each start, from these settings first.
settings="$prefix/devices/ports.reg"
printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\r\n' >"$settings"
for port in "${ports[@]}"; do
  : >"$prefix/devices/$port"
  printf '"%s"="%s"\r\n' "${port^^}" "$prefix/devices/$port" >>"$settings"
done
wine regedit /S "$settings" >/dev/null 2>&1
wineserver -w
wine cmd /c exit >/dev/null 2>&1
wineserver -w
for port in "${ports[@]}"; do
  if [ "$(readlink "$prefix/dosdevices/$port")" != "$prefix/devices/$port" ]; then
    echo "wine-prefix: $port is not linked to $prefix/devices/$port" >&2
    exit 1
  fi
done
