#!/usr/bin/env bash
# Checks the release packages as a user receives them. Builds the `package` target in each
# build folder given, under umask 077 so that no mode depends on the builder's, unpacks the
# .deb and the .tar.gz (and the Windows .zip) into scratch folders, runs the packaged unzrq
# on examples/hello.zrq in a fresh empty folder (a foreign CPU's under its build's qemu, the
# Windows one in a 32-bit and a 64-bit Wine prefix) and compares what it prints and writes
# with what the native build's own unzrq does. It also checks the documents, the man page,
# the modes of every packaged file, that the .tar.gz program is static, the hardening of
# the x86-64 program, and runs lintian on every .deb. Fails on the first problem, saying
# what it is.
# Usage: scripts/check-packages.sh NATIVE_BUILD_DIR [WINDOWS_BUILD_DIR] [CROSS_LINUX_BUILD_DIR]...
# (in any order: each folder's CMake cache tells its kind).
set -euo pipefail

fail() { echo "check-packages: FAIL: $*" >&2; exit 1; }
ok() { echo "ok: $*"; }

[ $# -ge 1 ] || { echo "usage: $0 NATIVE_BUILD_DIR [WINDOWS_BUILD_DIR] [CROSS_LINUX_BUILD_DIR]..." >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
# cached DIR NAME: a value from the build's CMake cache.
cached() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }
native="" windows="" foreign=()
for dir in "$@"; do
  [ -f "$dir/CMakeCache.txt" ] || fail "$dir is not a configured build folder (no CMakeCache.txt)"
  dir="$(cd "$dir" && pwd)"
  if [[ "$(cached "$dir" CMAKE_TOOLCHAIN_FILE)" == *mingw* ]]; then
    [ -z "$windows" ] || fail "two Windows build folders: $windows and $dir"
    windows="$dir"
  elif [ -n "$(cached "$dir" UNZRQ_EMULATOR)" ]; then
    foreign+=("$dir")
  else
    [ -z "$native" ] || fail "two native build folders: $native and $dir"
    native="$dir"
  fi
done
[ -n "$native" ] || fail "no native build folder among $*"

# The tools a user's system has anyway (dpkg-deb, tar) plus the checkers, installed only
# when one is missing.
tools=(lintian man file hardening-check dpkg-shlibdeps)
if [ ${#foreign[@]} -ne 0 ]; then tools+=(qemu-aarch64); fi
if [ -n "$windows" ]; then tools+=(unzip wine); fi
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    "$root/scripts/install-deps.sh" ${foreign[0]:+foreign} ${windows:+windows}
    break
  fi
done
# Debian's wine64, for the 64-bit prefix, puts no command on the PATH.
if [ -n "$windows" ] && [ ! -x /usr/lib/wine/wine64 ]; then "$root/scripts/install-deps.sh" windows; fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# A copy outside every run folder, so each run starts in an empty folder; the same relative
# name everywhere, so that every run prints the same lines.
cp "$root/examples/hello.zrq" "$scratch/hello.zrq"

# build_packages DIR: builds the packages, under a umask that would make every file private;
# packages older than this run are not looked at.
build_packages() {
  touch "$scratch/stamp"
  echo "== building the packages in $1, umask 077"
  (umask 077 && cmake --build "$1" --target package -j "$(nproc)") ||
    fail "building the package target in $1 failed"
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

# What the native build's own program does is what every package must do.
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

# standard_modes LISTING [PROGRAM]: in a listing whose lines begin with the mode and end
# with the path (`tar -tv`, `unzip -Z`), folders are 0755, the program 0755 and every other
# file 0644.
standard_modes() {
  local mode rest bad program="${2:-bin/unzrq}"
  bad="$(while read -r mode rest; do
    case "$mode:$rest" in
      drwxr-xr-x:* | -rw-r--r--:* | -rwxr-xr-x:*/"$program") ;;
      *) echo "$mode $rest" ;;
    esac
  done <<<"$1")"
  [ -z "$bad" ] || fail "modes other than 0755 for folders and the program and 0644 for files: $bad"
}

# hardened PROGRAM: the hardening Debian uses. On Debian 12 two lines of hardening-check
# cannot say yes for any program (its own included): it sees stack-clash probes only in
# loops for variable-sized stack frames, of which unzrq has none, and the C library's start
# files carry no IBT and SHSTK marks, so no program built with them is marked. For those the
# instructions themselves are looked for.
hardened() {
  local report disassembly
  report="$(hardening-check "$1")" || true
  echo "$report"
  disassembly="$(objdump -d --no-show-raw-insn "$1")"
  while IFS= read -r line; do
    case "$line" in
      "$1:" | *": yes"*) ;;
      " Stack clash protection: unknown, no -fstack-clash-protection instructions found")
        grep -qE 'or[q]? +\$0x0,\(%rsp\)' <<<"$disassembly" ||
          fail "hardening: no stack-clash probe in ${1#"$scratch"/}" ;;
      " Control flow integrity: no, not found!")
        grep -q endbr64 <<<"$disassembly" ||
          fail "hardening: no -fcf-protection landing pad in ${1#"$scratch"/}" ;;
      *) fail "hardening-check: $line" ;;
    esac
  done <<<"$report"
  ok "hardening: ${1#"$scratch"/}"
}

# check_deb DEB RUNNER...: the .deb as apt would install it. RUNNER runs a program of its
# CPU (nothing for this machine's).
check_deb() {
  local deb="$1" name status=0 lintian_output
  shift
  name="$(basename "$deb" .deb)"
  echo "== $name.deb"
  dpkg-deb -x "$deb" "$scratch/$name" || fail "dpkg-deb cannot unpack $deb"
  has_files "$scratch/$name" usr/bin/unzrq usr/share/man/man1/unzrq.1.gz \
    usr/share/doc/unzrq/README.md usr/share/doc/unzrq/copyright \
    usr/share/doc/unzrq/changelog.gz
  # The licence is in Debian's copyright, once.
  [ ! -e "$scratch/$name/usr/share/doc/unzrq/LICENSE" ] || fail "$name.deb carries LICENSE too"
  same_text "$scratch/$name/usr/share/doc/unzrq/README.md" README.md
  readable_man_page "$scratch/$name/usr/share/man/man1/unzrq.1.gz"
  standard_modes "$(dpkg-deb -c "$deb")"
  ok "$name.deb: modes"
  run_example "$name-run" "$@" "$scratch/$name/usr/bin/unzrq"
  same_as_reference "$name-run"
  if [ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ]; then
    hardened "$scratch/$name/usr/bin/unzrq"
  fi
  # Every tag counts, down to the pedantic ones and the informational.
  lintian_output="$(lintian --pedantic -I "$deb" 2>"$scratch/lintian.err")" || status=$?
  [ "$status" -eq 0 ] || { cat "$scratch/lintian.err" >&2; fail "lintian itself failed (status $status)"; }
  [ -z "$lintian_output" ] || { echo "$lintian_output"; fail "lintian --pedantic -I reports the tags above"; }
  ok "lintian --pedantic -I: no tags"
}

# check_tgz TGZ CPU RUNNER...: the .tar.gz, whose static program must start on any Linux of
# its CPU, as `file` names it.
check_tgz() {
  local tgz="$1" cpu="$2" name top tops
  shift 2
  name="$(basename "$tgz" .tar.gz)"
  echo "== $name.tar.gz"
  mkdir "$scratch/$name"
  tar -xzf "$tgz" -C "$scratch/$name" || fail "tar cannot unpack $tgz"
  mapfile -t tops < <(find "$scratch/$name" -mindepth 1 -maxdepth 1)
  if [ ${#tops[@]} -ne 1 ] || [ ! -d "${tops[0]}" ]; then
    fail "$tgz does not hold exactly one top folder"
  fi
  top="${tops[0]}"
  has_files "$top" bin/unzrq share/man/man1/unzrq.1 share/doc/unzrq/README.md share/doc/unzrq/LICENSE
  same_text "$top/share/doc/unzrq/README.md" README.md
  same_text "$top/share/doc/unzrq/LICENSE" LICENSE
  readable_man_page "$top/share/man/man1/unzrq.1"
  standard_modes "$(tar -tvzf "$tgz")"
  ok "$name.tar.gz: modes"
  file -b "$top/bin/unzrq" | grep -q ", $cpu, .*statically linked" ||
    fail "$name.tar.gz: bin/unzrq is no static $cpu program: $(file -b "$top/bin/unzrq")"
  ok "$name.tar.gz: bin/unzrq is a static $cpu program"
  run_example "$name-run" "$@" "$top/bin/unzrq"
  same_as_reference "$name-run"
}

# file_cpu CPU: how `file` names a CPU that Debian's triplets and uname name CPU.
file_cpu() {
  case "$1" in
    x86_64) echo x86-64 ;;
    aarch64) echo "ARM aarch64" ;;
    s390x) echo "IBM S/390" ;;
    *) fail "no name known for the CPU $1" ;;
  esac
}

build_packages "$native"
check_deb "$(the_package "$native" 'unzrq_*.deb')"
cpu="$(file_cpu "$(uname -m)")"
check_tgz "$(the_package "$native" 'unzrq-*-Linux-*.tar.gz')" "$cpu"

for dir in "${foreign[@]}"; do
  # The command the build's own tests run under; its qemu is named for the CPU.
  IFS=';' read -r -a runner <<<"$(cached "$dir" UNZRQ_EMULATOR)"
  cpu="$(file_cpu "${runner[0]##*qemu-}")"
  build_packages "$dir"
  check_deb "$(the_package "$dir" 'unzrq_*.deb')" "${runner[@]}"
  check_tgz "$(the_package "$dir" 'unzrq-*-Linux-*.tar.gz')" "$cpu" "${runner[@]}"
done

if [ -n "$windows" ]; then
  build_packages "$windows"
  zip="$(the_package "$windows" 'unzrq-*-win32.zip')"
  echo "== $(basename "$zip")"
  mkdir "$scratch/zip"
  unzip -q "$zip" -d "$scratch/zip" || fail "unzip cannot unpack $zip"
  # Between the listing's two head lines and its summary.
  standard_modes "$(unzip -Z "$zip" | sed '1,2d;$d')" unzrq.exe
  ok "$(basename "$zip"): modes"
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
  # The zip is for 32-bit and 64-bit Windows: the program runs in the 32-bit prefix of the
  # build's own test runs and in a 64-bit one beside it, both made as for the tests, with no
  # port leading to a device. Mono and Gecko are not wanted there.
  for arch in win32 win64; do
    wine_prefix="$windows/wine"
    [ "$arch" = win32 ] || wine_prefix="$windows/wine64"
    "$root/scripts/wine-prefix.sh" "$wine_prefix" "$arch" ||
      fail "cannot make the $arch Wine prefix $wine_prefix"
    run_example "zip-run-$arch" env WINEPREFIX="$wine_prefix" WINEARCH="$arch" WINEDEBUG=-all \
      WINEDLLOVERRIDES="mscoree,mshtml=" wine "${exes[0]}"
    same_as_reference "zip-run-$arch"
  done
fi

echo "check-packages: all packages passed"
