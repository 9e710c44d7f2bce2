#!/usr/bin/env bash
# The symbols file of the libzrq1 package lists exactly the functions the shared library
# exports, each once with the version that brought it: a function removed, renamed or added
# without its line fails here.
# Usage: symbols_test.sh NM LIBRARY SYMBOLS_FILE
set -euo pipefail
nm="$1" library="$2" symbols="$3"
exported="$("$nm" -D --defined-only "$library" | awk '{ print $3 }' | sort)"
listed="$(sed -n 's/^ \([^@ ]*\)@Base [0-9][0-9.]*$/\1/p' "$symbols" | sort)"
[ "$(grep -c '^ ' "$symbols")" -eq "$(wc -l <<<"$listed")" ] ||
  { echo "symbols_test: FAIL: lines of $symbols not of the form ' NAME@Base VERSION'" >&2; exit 1; }
if [ "$exported" != "$listed" ]; then
  diff <(echo "$listed") <(echo "$exported") >&2 || true
  echo "symbols_test: FAIL: $symbols (<) and the exports of $library (>) differ" >&2
  exit 1
fi
echo "ok: the $(wc -l <<<"$listed") symbols of $library are those of $symbols"
