#!/usr/bin/env bash
# Only a disk file takes a member, under Wine too: a name that leads to a FIFO or, through a
# link, to a device ends the run with failure 5 before a byte is written, and no later member
# is made. The Windows test program cannot make these, so this script lays them out.
# Usage: special_files_test.sh UNZRQ_EXE EMULATOR...
set -euo pipefail
program="$1"
shift
scratch="$(mktemp -d)"
trap 'exec 3>&-; rm -rf "$scratch"' EXIT
cd "$scratch"
mkfifo ff
ln -s /dev/null dn
# Held open for reading and writing, so that no open waits and any byte sent stays there.
exec 3<>ff
failed=0
for name in ff dn; do
  rm -f a.zrq after out err
  # Members NAME (5 bytes) and after (1 byte); the directory is 17 bytes, the data starts at 25.
  printf "VXBG\x11\x00\x00\x00${name}\x00\x05\x00\x00\x00after\x00\x01\x00\x00\x0012345y" >a.zrq
  status=0
  "$@" "$program" a.zrq >out 2>err || status=$?
  expected="$(printf 'Extracting from a.zrq ...\r\nExtracting %s @ 25 (5 bytes)\r\n' "$name")"
  sent="$(dd if=/dev/fd/3 iflag=nonblock bs=64 count=1 2>/dev/null || true)"
  if [ "$status" != 1 ] || [ "$(cat out)" != "$expected" ] ||
    ! grep -q "Dateizugriff verweigert" err || [ -e after ] || [ -n "$sent" ]; then
    echo "FAIL: member $name: status $status, sent '$sent', after: $([ -e after ] && echo made || echo none)"
    cat out err
    failed=1
  fi
done
exit "$failed"
