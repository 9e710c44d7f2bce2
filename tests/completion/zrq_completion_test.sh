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
printf 'VXBG\052\0\0\0a.txt\0\2\0\0\0docs/b c.txt\0\2\0\0\0back\\slash\0\2\0\0\0' >one.zrq
printf '1\n2\n3\n' >>one.zrq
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
expect '[--json]' list --j
expect '[one.zrq][docs]' list ''
expect '[one.zrq]' extract -v o
expect '[docs]' extract -C ''
expect '[a.txt]' create -T a
expect '[docs/b c.txt]' extract -C docs one.zrq d
expect '[a.txt][docs/b c.txt][back\slash]' cat one.zrq ''
expect '[back\slash]' cat -- one.zrq b
expect '[docs]' check one.zrq ''
expect '[a.txt][docs/b c.txt][back\slash]' list one.zrq ''
expect '[--exclude]' extract --e
expect '[--json]' check --j
expect '[a.txt]' extract -T a
exit $failed
