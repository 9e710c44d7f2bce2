#!/bin/bash
# Sources zrq's bash completion and asks it what a user's Tab would offer.
# Usage: zrq_completion_test.sh COMPLETION_FILE ZRQ
set -u
completion=$1 zrq=$2
# shellcheck source=/dev/null
source "$completion" || exit 1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir docs && echo 1 >a.txt && echo 2 >'docs/b c.txt'
# Made by hand: zrq create takes no '\' in a POSIX name, but an archive may hold one.
# And a name that is not UTF-8, and one with a line end.
printf 'VXBG\105\0\0\0a.txt\0\2\0\0\0docs/b c.txt\0\2\0\0\0back\\slash\0\2\0\0\0' >one.zrq
printf 'lat\351.txt\0\2\0\0\0two\nlines\0\2\0\0\0' >>one.zrq
printf '1\n2\n3\n4\n5\n' >>one.zrq
"$zrq" list one.zrq >/dev/null || exit 1
failed=0

# expect "WANTED" WORD...: the completions offered for the last word, each in brackets.
expect() {
  local wanted=$1
  shift
  COMP_WORDS=("$zrq" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _zrq
  local got
  got=$(printf '[%s]' "${COMPREPLY[@]}")
  [ "${#COMPREPLY[@]}" -ne 0 ] || got=''
  if [ "$got" != "$wanted" ]; then
    echo "zrq $*: offered '$got', not '$wanted'"
    failed=1
  fi
}

expect '[check][cat][create]' c
expect '[delete][diff]' d
expect '[--version]' --v
expect '[--skip-existing]' extract --s
expect '[--directory]' extract --d
expect '[--jobs]' extract --jo
expect '' extract -j ''
expect '[--json]' list --j
expect '[one.zrq][docs]' list ''
expect '[one.zrq]' extract -v o
expect '[docs]' extract -C ''
expect '[a.txt]' create -T a
expect '[docs/b c.txt]' extract -C docs one.zrq d
expect '[a.txt][docs/b c.txt][back\slash][lat'$'\351''.txt][two'$'\n''lines]' cat one.zrq ''
# A word typed with its space escaped or quoted is the name it stands for.
expect '[docs/b c.txt]' cat one.zrq 'docs/b\ '
expect '[docs/b c.txt]' extract one.zrq "'docs/b c"
expect '[docs/b c.txt]' cat one.zrq '"docs/b'
expect '[lat'$'\351''.txt]' cat one.zrq l
expect '[back\slash]' cat -- one.zrq b
expect '[docs]' check one.zrq ''
expect '[a.txt]' list one.zrq a
expect '[--exclude]' extract --e
expect '[--json]' check --j
expect '[a.txt]' extract -T a
exit $failed
