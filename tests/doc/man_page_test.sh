#!/usr/bin/env bash
# The manual page carries the project's version, renders without a warning and has every
# section a reader looks for. Usage: man_page_test.sh PAGE VERSION, where PAGE is NAME.1 for
# a program or NAME.3 for the library.
set -euo pipefail
page="$1" version="$2"
section="${page##*.}"
name="$(basename "$page" ".$section")"
title="$name"
sections=(NAME SYNOPSIS DESCRIPTION OUTPUT "EXIT STATUS" DIAGNOSTICS SECURITY EXAMPLES "SEE ALSO")
if [ "$section" = 3 ]; then
  title="lib$name"
  sections=(NAME LIBRARY SYNOPSIS DESCRIPTION "RETURN VALUE" ERRORS "THREAD SAFETY" EXAMPLES
    "SEE ALSO")
fi
if ! head -n 1 "$page" | grep -qE "^\.TH ${name^^} $section [0-9-]+ \"$title ${version//./\\.}\" "; then
  echo "$page: the .TH line does not name version $version: $(head -n 1 "$page")" >&2
  exit 1
fi
warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
if [ -n "$warnings" ]; then
  echo "man warns about $page:" >&2
  echo "$warnings" >&2
  exit 1
fi
rendered="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)"
for section in "${sections[@]}"; do
  if ! grep -qx "$section" <<<"$rendered"; then
    echo "$page has no $section section" >&2
    exit 1
  fi
done
