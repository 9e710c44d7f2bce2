#!/usr/bin/env bash
# The shared library against the ABI kept in packaging/libzrq.abi: functions added pass;
# anything else (a function removed, a parameter, a return or a structure changed) fails.
# The library must carry its debug information. After adding functions, the file is made
# anew from a debug build, in the source tree:
#   abidw --no-corpus-path --no-comp-dir-path --no-show-locs --no-elf-needed \
#     --type-id-style hash --headers-dir include --drop-private-types \
#     --exported-interfaces-only BUILD/libzrq.so.1 | sed "s|path='$PWD/|path='|" \
#     >packaging/libzrq.abi
# Usage: abi_test.sh ABIDIFF ABI_FILE LIBRARY
set -euo pipefail
abidiff="$1" abi="$2" library="$3"
status=0
"$abidiff" --no-added-syms --fail-no-debug-info "$abi" "$library" || status=$?
if [ "$status" -ne 0 ]; then
  echo "abi_test: FAIL: abidiff $abi $library: status $status (above: what changed)" >&2
  exit 1
fi
echo "ok: $library has the ABI of $abi, or more"
