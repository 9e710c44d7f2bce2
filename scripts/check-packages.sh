#!/usr/bin/env bash
# Checks the release packages as a user receives them. Builds the `package` target in each
# build folder given, unpacks the .deb and the .tar.gz (and the Windows .zip) into scratch
# folders, runs the packaged unzrq on examples/hello.zrq in a fresh empty folder and compares
# what it prints and writes with what the build's own unzrq does, looks for the man page and
# runs lintian on the .deb. Fails on the first problem, saying what it is.
# Usage: scripts/check-packages.sh NATIVE_BUILD_DIR [WINDOWS_BUILD_DIR]
set -euo pipefail

fail() { echo "check-packages: FAIL: $*" >&2; exit 1; }
ok() { echo "ok: $*"; }

[ $# -eq 1 ] || [ $# -eq 2 ] || { echo "usage: $0 NATIVE_BUILD_DIR [WINDOWS_BUILD_DIR]" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
for dir in "$@"; do
  [ -f "$dir/CMakeCache.txt" ] || fail "$dir is not a configured build folder (no CMakeCache.txt)"
done
native="$(cd "$1" && pwd)"
windows=""
if [ $# -eq 2 ]; then windows="$(cd "$2" && pwd)"; fi

# The tools a user's system has anyway (dpkg-deb, tar) plus the checkers, installed only
# when one is missing.
tools=(lintian man)
if [ -n "$windows" ]; then tools+=(unzip wine); fi
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    "$root/scripts/install-deps.sh" ${windows:+windows}
    break
  fi
done

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# A copy outside every run folder, so each run starts in an empty folder; the same relative
# name everywhere, so that every run prints the same lines.
cp "$root/examples/hello.zrq" "$scratch/hello.zrq"

# build_packages DIR: builds the packages; packages older than this run are not looked at.
build_packages() {
  touch "$scratch/stamp"
  echo "== building the packages in $1"
  cmake --build "$1" --target package -j "$(nproc)" || fail "building the package target in $1 failed"
}

# the_package DIR GLOB: the one package matching GLOB that the last build made in DIR.
the_package() {
  local found
  mapfile -t found < <(find "$1" -maxdepth 1 -type f -name "$2" -newer "$scratch/stamp")
  [ ${#found[@]} -eq 1 ] || fail "expected one new $2 in $1, found ${#found[@]}: ${found[*]}"
  echo "${found[0]}"
}

# run_example NAME PROGRAM...: runs PROGRAM on the example in the fresh folder $scratch/NAME;
# it must exit 0. Its output goes to $scratch/NAME.out.
run_example() {
  local name="$1" status=0
  shift
  mkdir "$scratch/$name"
  (cd "$scratch/$name" && "$@" ../hello.zrq) </dev/null >"$scratch/$name.out" 2>"$scratch/$name.err" ||
    status=$?
  if [ "$status" -ne 0 ]; then
    cat "$scratch/$name.err" >&2
    fail "$name: $* ../hello.zrq exited with status $status"
  fi
}

# same_as_reference NAME: the run NAME printed the reference's lines and wrote its files.
same_as_reference() {
  if ! cmp -s "$scratch/reference.out" "$scratch/$1.out"; then
    diff <(cat -A "$scratch/reference.out") <(cat -A "$scratch/$1.out") >&2 || true
    fail "$1: the output differs from the build's own unzrq (above: expected, then got)"
  fi
  diff -r "$scratch/reference" "$scratch/$1" >&2 ||
    fail "$1: the files written differ from those of the build's own unzrq"
  ok "$1: exit status 0, the expected lines and member files"
}

# has_files DIR FILE...: every FILE is a plain file under DIR.
has_files() {
  local dir="$1" file
  shift
  for file in "$@"; do
    [ -f "$dir/$file" ] || fail "$file is missing from the package (in $dir)"
  done
}

# same_text PACKAGED SOURCE: the packaged document is the source tree's.
same_text() {
  cmp -s "$1" "$root/$2" || fail "${1#"$scratch"/} differs from $2 of the source tree"
}

# readable_man_page FILE: man can format it (it reads a .gz as well).
readable_man_page() {
  local text
  text="$(MANWIDTH=80 man -l "$1" 2>"$scratch/man.err")" ||
    { cat "$scratch/man.err" >&2; fail "man cannot format ${1#"$scratch"/}"; }
  if [ -s "$scratch/man.err" ]; then cat "$scratch/man.err" >&2; fi
  grep -q unzrq <<<"$text" || fail "${1#"$scratch"/} formats to a page without the name unzrq"
  ok "man page ${1#"$scratch"/}"
}

build_packages "$native"
deb="$(the_package "$native" 'unzrq_*.deb')"
tgz="$(the_package "$native" 'unzrq-*.tar.gz')"

# What the build's own program does is what every package must do.
[ -x "$native/unzrq" ] || fail "$native/unzrq was not built"
run_example reference "$native/unzrq"
[ -s "$scratch/reference.out" ] || fail "the build's own unzrq printed nothing"
# A sanity check of the reference itself: an archive line, then one line per member, whose
# file holds SIZE bytes.
members=0
while IFS= read -r line; do
  line="${line%$'\r'}"
  if [[ "$line" =~ ^Extracting\ (.+)\ @\ [0-9]+\ \(([0-9]+)\ bytes\)$ ]]; then
    file="$scratch/reference/${BASH_REMATCH[1]}"
    [ -f "$file" ] || fail "the build's own unzrq did not write ${BASH_REMATCH[1]}"
    [ "$(stat -c %s "$file")" -eq "${BASH_REMATCH[2]}" ] ||
      fail "the build's own unzrq wrote ${BASH_REMATCH[1]} with a size other than it printed"
    members=$((members + 1))
  elif [ "$line" != "Extracting from ../hello.zrq ..." ]; then
    fail "the build's own unzrq printed an unexpected line: $line"
  fi
done <"$scratch/reference.out"
[ "$members" -gt 0 ] || fail "the build's own unzrq extracted no member"
ok "reference: $native/unzrq extracts $members members"

echo "== $(basename "$deb")"
dpkg-deb -x "$deb" "$scratch/deb" || fail "dpkg-deb cannot unpack $deb"
has_files "$scratch/deb" usr/bin/unzrq usr/share/man/man1/unzrq.1.gz \
  usr/share/doc/unzrq/README.md usr/share/doc/unzrq/LICENSE \
  usr/share/doc/unzrq/copyright usr/share/doc/unzrq/changelog.gz
same_text "$scratch/deb/usr/share/doc/unzrq/README.md" README.md
same_text "$scratch/deb/usr/share/doc/unzrq/LICENSE" LICENSE
readable_man_page "$scratch/deb/usr/share/man/man1/unzrq.1.gz"
run_example deb-run "$scratch/deb/usr/bin/unzrq"
same_as_reference deb-run
# Errors and warnings fail; information (I:) and notes (N:) are shown only.
status=0
lintian_output="$(lintian --display-info --fail-on none "$deb" 2>&1)" || status=$?
echo "-- lintian:"
if [ -n "$lintian_output" ]; then echo "$lintian_output"; fi
[ "$status" -eq 0 ] || fail "lintian itself failed (status $status)"
if grep -qE '^(E|W):' <<<"$lintian_output"; then
  fail "lintian reports errors or warnings (E:, W: above)"
fi
ok "lintian: no E: or W: lines"

echo "== $(basename "$tgz")"
mkdir "$scratch/tgz"
tar -xzf "$tgz" -C "$scratch/tgz" || fail "tar cannot unpack $tgz"
mapfile -t tops < <(find "$scratch/tgz" -mindepth 1 -maxdepth 1)
if [ ${#tops[@]} -ne 1 ] || [ ! -d "${tops[0]}" ]; then
  fail "$tgz does not hold exactly one top folder"
fi
top="${tops[0]}"
has_files "$top" bin/unzrq share/man/man1/unzrq.1 share/doc/unzrq/README.md share/doc/unzrq/LICENSE
same_text "$top/share/doc/unzrq/README.md" README.md
same_text "$top/share/doc/unzrq/LICENSE" LICENSE
readable_man_page "$top/share/man/man1/unzrq.1"
run_example tgz-run "$top/bin/unzrq"
same_as_reference tgz-run

if [ -n "$windows" ]; then
  build_packages "$windows"
  zip="$(the_package "$windows" 'unzrq-*-win32.zip')"
  echo "== $(basename "$zip")"
  mkdir "$scratch/zip"
  unzip -q "$zip" -d "$scratch/zip" || fail "unzip cannot unpack $zip"
  mapfile -t exes < <(find "$scratch/zip" -type f -name unzrq.exe)
  [ ${#exes[@]} -eq 1 ] || fail "$zip holds ${#exes[@]} unzrq.exe, not one"
  top="$(dirname "${exes[0]}")"
  has_files "$top" README.txt LICENSE.txt
  # Windows editors want every line to end in CR LF; the text is the source tree's.
  for pair in README.txt:README.md LICENSE.txt:LICENSE; do
    text="$top/${pair%%:*}" source="${pair#*:}"
    if grep -qE $'(^|[^\r])$' "$text" || [ "$(tail -c 1 "$text" | od -An -c | tr -d ' ')" != '\n' ]; then
      fail "${pair%%:*}: not every line ends in CR LF"
    fi
    cmp -s <(tr -d '\r' <"$text") "$root/$source" || fail "${pair%%:*} is not $source with CR LF"
  done
  ok "README.txt and LICENSE.txt: the source tree's, with CR LF line ends"
  # The Wine prefix of the build's own test runs; Mono and Gecko are not wanted there.
  mkdir -p "$windows/wine"
  run_example zip-run env WINEPREFIX="$windows/wine" WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=" wine "${exes[0]}"
  same_as_reference zip-run
fi

echo "check-packages: all packages passed"
