#!/usr/bin/env bash
# Checks the release packages as a user receives them. Builds the `package` target in each
# build folder given, under umask 077 so that no mode depends on the builder's, then again
# from a fresh clone of the committed tree in another folder, under another umask and time
# zone, and compares the two byte for byte. Checks SHA256SUMS with `sha256sum -c`, unpacks
# the .deb and the .tar.gz (and the Windows .zip) into scratch folders and runs every
# packaged program on examples/hello.zrq in a fresh empty folder (the static programs in a
# root without any library or under qemu without one, the Windows ones in a 32-bit and a
# 64-bit Wine prefix): each must exit 0, write nothing to standard error and do what the
# native build's own program does. It also checks the documents, the man pages, the modes
# of every packaged file, that the .tar.gz programs are static and position-independent,
# the hardening of the x86-64 programs, and runs lintian on every .deb. Of libzrq it checks
# the library .debs against their symbols file (dpkg-gensymbols -c4), the DLL's imports and
# exports, and builds a C program against each package's library with that package's files
# alone and runs it. Fails on the first problem, saying what it is. The tools come from
# scripts/install-deps.sh.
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

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# A copy outside every run folder, so each run starts in an empty folder; the same relative
# name everywhere, so that every run prints the same lines.
cp "$root/examples/hello.zrq" "$scratch/hello.zrq"

# The programs every package holds, and what each is tried on, one run a line: the
# program, then its arguments.
programs=(unzrq zrq)
runs=("unzrq ../hello.zrq" "zrq --version" "zrq list ../hello.zrq")

# build_packages DIR: builds the packages, under a umask that would make every file private.
# Those of earlier builds go first: CPack leaves a package alone that it makes again with
# the same bytes.
build_packages() {
  rm -f "$1"/*.deb "$1"/unzrq-*.tar.gz "$1"/unzrq-*.zip "$1/SHA256SUMS"
  echo "== building the packages in $1, umask 077"
  (umask 077 && TZ=UTC0 cmake --build "$1" --target package -j "$(nproc)") ||
    fail "building the package target in $1 failed"
}

# the_package DIR GLOB: the one package matching GLOB that the build made in DIR.
the_package() {
  local found
  mapfile -t found < <(find "$1" -maxdepth 1 -type f -name "$2")
  [ ${#found[@]} -eq 1 ] || fail "expected one $2 in $1, found ${#found[@]}: ${found[*]}"
  echo "${found[0]}"
}

# checksums DIR PACKAGE...: DIR's SHA256SUMS lists exactly the PACKAGEs, and they match it.
checksums() {
  local dir="$1"
  shift
  [ -f "$dir/SHA256SUMS" ] || fail "no SHA256SUMS beside the packages in $dir"
  diff <(sed 's/^[0-9a-f]\{64\}  //' "$dir/SHA256SUMS" | sort) \
    <(printf '%s\n' "${@##*/}" | sort) >&2 ||
    fail "$dir/SHA256SUMS lists other files than the packages (above: listed, then made)"
  (cd "$dir" && sha256sum --quiet --strict -c SHA256SUMS) || fail "sha256sum -c $dir/SHA256SUMS"
  ok "sha256sum -c SHA256SUMS in $dir"
}

# reproduced DIR: DIR's packages built again from a fresh clone of the committed tree, in
# another folder, under another umask and time zone, are the same bytes.
reproduced() {
  local dir="$1" clone="$scratch/clone" again toolchain name settings=()
  # The commit checked out, which a CI checkout may hold detached and shallow.
  if [ ! -d "$clone" ]; then
    git init -q "$clone" && git -C "$clone" fetch -q --depth 1 "file://$root" HEAD &&
      git -C "$clone" checkout -q FETCH_HEAD || fail "cannot clone the commit checked out in $root"
  fi
  again="$clone/build-$(basename "$dir")"
  toolchain="$(cached "$dir" CMAKE_TOOLCHAIN_FILE)"
  if [ -n "$toolchain" ]; then
    settings+=(-DCMAKE_TOOLCHAIN_FILE="$clone/${toolchain#"$root"/}")
  else
    settings+=(-DCMAKE_CXX_COMPILER="$(cached "$dir" CMAKE_CXX_COMPILER)")
  fi
  echo "== building the packages of $dir again in $again, umask 022, another time zone"
  (umask 022 && export TZ=UNZ-13:45 &&
    cmake -S "$clone" -B "$again" -G "$(cached "$dir" CMAKE_GENERATOR)" -DBUILD_TESTING=OFF \
      -DCMAKE_BUILD_TYPE="$(cached "$dir" CMAKE_BUILD_TYPE)" "${settings[@]}" >/dev/null &&
    cmake --build "$again" --target package -j "$(nproc)" >/dev/null) ||
    fail "building the packages again in $again failed"
  while read -r _ name; do
    cmp "$dir/$name" "$again/$name" >&2 || {
      [ -z "$(git -C "$root" status --porcelain --untracked-files=no)" ] ||
        echo "(the working tree has changes that are not committed, which the clone lacks)" >&2
      fail "$name differs when built again from a fresh clone"
    }
  done <"$dir/SHA256SUMS"
  cmp "$dir/SHA256SUMS" "$again/SHA256SUMS" || fail "SHA256SUMS differs when built again"
  ok "the same bytes from a fresh clone in another folder, umask and time zone"
}

# run_example NAME COMMAND...: runs COMMAND in the fresh folder $scratch/NAME; it must exit
# 0 and write nothing to standard error. Its output goes to $scratch/NAME.out.
run_example() {
  local name="$1" status=0
  shift
  mkdir "$scratch/$name"
  (cd "$scratch/$name" && "$@") </dev/null >"$scratch/$name.out" 2>"$scratch/$name.err" ||
    status=$?
  if [ "$status" -ne 0 ] || [ -s "$scratch/$name.err" ]; then
    cat "$scratch/$name.err" >&2
    fail "$name: $* exited with status $status, writing the above to standard error"
  fi
}

# same_as_reference NAME REFERENCE: the run NAME printed REFERENCE's lines and wrote its files.
same_as_reference() {
  if ! cmp -s "$scratch/$2.out" "$scratch/$1.out"; then
    diff <(cat -A "$scratch/$2.out") <(cat -A "$scratch/$1.out") >&2 || true
    fail "$1: the output differs from the build's own program's (above: expected, then got)"
  fi
  diff -r "$scratch/$2" "$scratch/$1" >&2 ||
    fail "$1: the files written differ from those of the build's own program"
}

# try_programs NAME REFERENCE BIN SUFFIX RUNNER...: every run with the program
# BIN/PROGRAM SUFFIX, started by RUNNER, against the runs REFERENCE-0, REFERENCE-1, ...
try_programs() {
  local name="$1" reference="$2" bin="$3" suffix="$4" i words
  shift 4
  for i in "${!runs[@]}"; do
    read -r -a words <<<"${runs[$i]}"
    run_example "$name-$i" "$@" "$bin/${words[0]}$suffix" "${words[@]:1}"
    same_as_reference "$name-$i" "$reference-$i"
  done
  ok "$name: each run exits 0, does what the build's own program does, nothing on standard error"
}

# jailed COMMAND...: COMMAND with the scratch folder as its root, which holds no library;
# its path is taken inside that root, and so is the folder it starts in.
jailed() {
  local map=()
  [ "$(id -u)" -eq 0 ] || map=(--map-root-user)
  unshare "${map[@]}" --root="$scratch" --wd="${PWD#"$scratch"}" "$@"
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

# man_pages DIR EXTENSION: each program's man page in DIR formats without a warning and
# names its program (man reads a .gz as well).
man_pages() {
  local program page warnings
  for program in "${programs[@]}"; do
    page="$1/$program.1$2"
    [ -f "$page" ] || fail "${page#"$scratch"/} is missing from the package"
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)" ||
      fail "man cannot format ${page#"$scratch"/}: $warnings"
    [ -z "$warnings" ] ||
      { echo "$warnings" >&2; fail "man warns about ${page#"$scratch"/} (above)"; }
    grep -q "$program" <<<"$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)" ||
      fail "${page#"$scratch"/} formats to a page without the name $program"
  done
  ok "man --warnings: ${programs[*]/%/.1$2} in ${1#"$scratch"/}"
}

# standard_modes LISTING PREFIX SUFFIX: in a listing whose lines begin with the mode and end
# with the path (`tar -tv`, `unzip -Z`), folders are 0755, the programs (PREFIX PROGRAM
# SUFFIX) 0755 and every other file 0644 (a link's mode means nothing).
standard_modes() {
  local mode path bad
  bad="$(while read -r mode path; do
    case "$mode" in
      drwxr-xr-x | -rw-r--r-- | lrwxrwxrwx) continue ;;
      -rwxr-xr-x)
        for program in "${programs[@]}"; do
          [[ "$path" != *"/$2$program$3" ]] || continue 2
        done ;;
    esac
    echo "$mode $path"
  done <<<"$1")"
  [ -z "$bad" ] || fail "modes other than 0755 for folders and programs and 0644 for files: $bad"
}

# The x86-64 hardening the compiler adds, judged from the build's own objects: the programs'
# do not show it. The C library's start files carry no IBT and SHSTK marks, so no program
# linked with them is marked for control-flow protection (hardening-check cannot say yes for
# any, Debian's own included), whatever the flags; each object of ours compiled with
# -fcf-protection is.
objects_protected() {
  local objects object
  mapfile -t objects < <(find "$1/CMakeFiles" -path '*.dir/*' -name '*.o')
  [ ${#objects[@]} -gt 0 ] || fail "no objects in $1/CMakeFiles"
  for object in "${objects[@]}"; do
    grep -q 'x86 feature: IBT, SHSTK' <<<"$(readelf -n "$object")" ||
      fail "hardening: ${object#"$1"/} is not marked for control-flow protection (IBT, SHSTK)"
  done
  ok "hardening: all ${#objects[@]} objects in $1 are marked IBT, SHSTK"
}

# hardened_dynamic DIR: the .deb's programs in DIR have Debian's hardening. The stack-clash
# line cannot say yes on Debian 12: hardening-check sees probes only in loops for
# variable-sized stack frames, which these programs have none of, so the fixed probes are
# looked for. The fortify line says no for a program that calls no function the compiler
# could check, whatever the flags: the flags are the same for all, so one must say yes.
hardened_dynamic() {
  local program report fortified=""
  for program in "${programs[@]}"; do
    report="$(hardening-check --nocfprotection --nofortify "$1/$program")" ||
      { echo "$report" >&2; fail "hardening-check: ${1#"$scratch"/}/$program (above)"; }
    grep -q 'Fortify Source functions: yes' <<<"$report" && fortified="$program"
    grep -qE 'or[q]? +\$0x0,\(%rsp\)' <<<"$(objdump -d --no-show-raw-insn "$1/$program")" ||
      fail "hardening: no stack-clash probe in ${1#"$scratch"/}/$program"
  done
  [ -n "$fortified" ] ||
    fail "hardening-check: no program of ${1#"$scratch"/} uses a fortified function"
  ok "hardening-check: ${programs[*]} in ${1#"$scratch"/}, $fortified with fortified functions"
}

# hardened_static BIN: the .tar.gz's programs in BIN are position-independent, with
# read-only relocations bound at start-up. Their stack protector and fortified functions
# hardening-check cannot see: it looks for the C library's functions that a program
# imports, and a static program imports none.
hardened_static() {
  local program report
  for program in "${programs[@]}"; do
    report="$(hardening-check --nostackprotector --nofortify --nocfprotection "$1/$program")" &&
      grep -q 'Position Independent Executable: yes' <<<"$report" ||
      { echo "$report" >&2; fail "hardening-check: ${1#"$scratch"/}/$program (above)"; }
  done
  ok "hardening-check: ${programs[*]} in ${1#"$scratch"/} are position-independent"
}

# static_programs TOP CPU: the .tar.gz's programs are static-pie programs of CPU, as `file`
# names it, with no program interpreter and no library to load.
static_programs() {
  local program kind
  for program in "${programs[@]}"; do
    kind="$(file -b "$1/bin/$program")"
    [[ "$kind" == *"pie executable, $2, "*"static-pie linked"* ]] ||
      fail "bin/$program is no static-pie $2 program: $kind"
    ! grep -q INTERP <<<"$(readelf -lW "$1/bin/$program")" ||
      fail "bin/$program names a program interpreter"
    ! grep -q '(NEEDED)' <<<"$(readelf -dW "$1/bin/$program")" || fail "bin/$program needs a library"
  done
  ok "${programs[*]} are static-pie $2 programs"
}

# check_deb DEB RUNNER...: the .deb as apt would install it. RUNNER runs a program of its
# CPU (nothing for this machine's).
check_deb() {
  local deb="$1" name status=0 lintian_output
  shift
  name="$(basename "$deb" .deb)"
  echo "== $name.deb"
  dpkg-deb -x "$deb" "$scratch/$name" || fail "dpkg-deb cannot unpack $deb"
  has_files "$scratch/$name" "${programs[@]/#/usr/bin/}" usr/share/doc/unzrq/README.md \
    usr/share/doc/unzrq/copyright usr/share/doc/unzrq/changelog.gz \
    usr/share/bash-completion/completions/zrq
  same_text "$scratch/$name/usr/share/bash-completion/completions/zrq" completion/zrq.bash
  # The licence is in Debian's copyright, once.
  [ ! -e "$scratch/$name/usr/share/doc/unzrq/LICENSE" ] || fail "$name.deb carries LICENSE too"
  same_text "$scratch/$name/usr/share/doc/unzrq/README.md" README.md
  man_pages "$scratch/$name/usr/share/man/man1" .gz
  standard_modes "$(dpkg-deb -c "$deb")" bin/ ""
  ok "$name.deb: modes"
  try_programs "$name" reference "$scratch/$name/usr/bin" "" "$@"
  if [ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ]; then
    hardened_dynamic "$scratch/$name/usr/bin"
  fi
  lintian_clean "$deb"
}

# lintian_clean DEB: lintian has nothing to say. Every tag counts, down to the pedantic ones
# and the informational, but the one of a program that calls no fortifiable function
# (hardened_dynamic, above).
lintian_clean() {
  local status=0 lintian_output
  lintian_output="$(lintian --pedantic -I --suppress-tags hardening-no-fortify-functions "$1" \
    2>"$scratch/lintian.err")" || status=$?
  [ "$status" -eq 0 ] || { cat "$scratch/lintian.err" >&2; fail "lintian itself failed (status $status)"; }
  [ -z "$lintian_output" ] || { echo "$lintian_output"; fail "lintian --pedantic -I reports the tags above"; }
  ok "lintian --pedantic -I: no tags for $(basename "$1")"
}

# check_python_deb DIR: python3-zrq of the build in DIR: its files, modes and lintian's
# verdict; then, unpacked with libzrq1 where this machine can run that, Debian's python3
# imports the module, which must load that libzrq1's library, and lists the example.
check_python_deb() {
  local dir="$1" deb lib name both listed
  deb="$(the_package "$dir" 'python3-zrq_*_all.deb')"
  lib="$(the_package "$dir" 'libzrq1_*.deb')"
  name="$(basename "$deb" .deb)"
  echo "== $name.deb"
  dpkg-deb -x "$deb" "$scratch/$name-$(basename "$dir")" || fail "dpkg-deb cannot unpack $deb"
  has_files "$scratch/$name-$(basename "$dir")" usr/lib/python3/dist-packages/zrq/__init__.py \
    usr/share/doc/python3-zrq/copyright usr/share/doc/python3-zrq/changelog.gz
  standard_modes "$(dpkg-deb -c "$deb")" "" ""
  ok "$name.deb: modes"
  lintian_clean "$deb"
  [ "$(dpkg-deb -f "$lib" Architecture)" = "$(dpkg --print-architecture)" ] || return 0
  both="$scratch/python-$(basename "$dir")"
  dpkg-deb -x "$deb" "$both" && dpkg-deb -x "$lib" "$both" || fail "dpkg-deb cannot unpack $deb, $lib"
  listed="$(cd "$scratch" && PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$both/usr/lib/python3/dist-packages" \
    /usr/bin/python3 -c 'import sys, zrq, zrq._lib
print(zrq._lib.lib._name)
with zrq.open(sys.argv[1]) as archive:
    for member in archive:
        print(member.size, member.name)' hello.zrq)" || fail "python3 cannot list the example with zrq"
  [ "$listed" = "$both/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/libzrq.so.1"$'\n26 hello.txt\n78 notes.txt' ] ||
    fail "python3 with zrq printed, not libzrq1's library and the example's members: $listed"
  ok "$name: python3 imports zrq, loads libzrq1's library and lists the example"
}

# c_compiler DIR: the C compiler of the build in DIR, as CMake found it (a toolchain file's
# is not in the cache).
c_compiler() {
  local found
  mapfile -t found < <(sed -n 's/^set(CMAKE_C_COMPILER "\(.*\)")$/\1/p' \
    "$1"/CMakeFiles/[0-9]*/CMakeCCompiler.cmake)
  [ ${#found[@]} -eq 1 ] || fail "no one C compiler in $1/CMakeFiles: ${found[*]}"
  echo "${found[0]}"
}

# c_program NAME CC LIBDIR VERSION RUNNER...: tests/libzrq/c_program.c built as C99 with CC,
# with no flags but those pkg-config gives (its environment set by the caller) and a run
# path to LIBDIR, then run by RUNNER: it must print its line for libzrq VERSION.
c_program() {
  local name="$1" cc="$2" libdir="$3" version="$4" flags got
  shift 4
  read -r -a flags <<<"$(pkg-config --cflags --libs zrq)" || fail "$name: pkg-config --cflags --libs zrq"
  "$cc" -std=c99 -Wall -Wextra -pedantic -Werror "$root/tests/libzrq/c_program.c" "${flags[@]}" \
    -Wl,-rpath,"$libdir" -o "$scratch/$name-c-program" ||
    fail "$name: the C program does not build with ${flags[*]}"
  got="$("$@" "$scratch/$name-c-program")" || fail "$name: the C program exited with status $?"
  [ "$got" = "libzrq $version: hi.txt, 3 bytes: hey" ] || fail "$name: the C program printed '$got'"
  ok "$name: a C99 program built with pkg-config's flags alone runs"
}

# check_library_debs DIR RUNNER...: libzrq1 and libzrq-dev of the build in DIR, as apt
# would install them: each one's files, modes and lintian's verdict; the symbols file
# shipped and the library's symbols (dpkg-gensymbols -c4 fails on any symbol the file does
# not list, or lists and the library lacks); and the C program built against the two
# unpacked together, with pkg-config in that root, and run by RUNNER.
check_library_debs() {
  local dir="$1" lib dev deb arch multiarch version libroot devroot both
  shift
  lib="$(the_package "$dir" 'libzrq1_*.deb')"
  dev="$(the_package "$dir" 'libzrq-dev_*.deb')"
  arch="$(dpkg-deb -f "$lib" Architecture)"
  version="$(dpkg-deb -f "$lib" Version)"
  multiarch="$(dpkg-architecture -a "$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)"
  libroot="$scratch/$(basename "$lib" .deb)" devroot="$scratch/$(basename "$dev" .deb)"
  both="$scratch/libzrq-$arch"
  for deb in "$lib" "$dev"; do
    echo "== $(basename "$deb")"
    dpkg-deb -x "$deb" "$scratch/$(basename "$deb" .deb)" && dpkg-deb -x "$deb" "$both" ||
      fail "dpkg-deb cannot unpack $deb"
    standard_modes "$(dpkg-deb -c "$deb")" "" ""
    ok "$(basename "$deb"): modes"
    lintian_clean "$deb"
  done
  has_files "$libroot" "usr/lib/$multiarch/libzrq.so.1.0.0" usr/share/doc/libzrq1/copyright \
    usr/share/doc/libzrq1/changelog.gz
  [ "$(readlink "$libroot/usr/lib/$multiarch/libzrq.so.1")" = libzrq.so.1.0.0 ] ||
    fail "$(basename "$lib") has no link libzrq.so.1 to libzrq.so.1.0.0"
  has_files "$devroot" usr/include/zrq.h "usr/lib/$multiarch/libzrq.a" \
    "usr/lib/$multiarch/pkgconfig/zrq.pc" "usr/lib/$multiarch/cmake/zrq/zrqConfig.cmake" \
    usr/share/doc/libzrq-dev/copyright usr/share/doc/libzrq-dev/changelog.gz
  [ "$(readlink "$devroot/usr/lib/$multiarch/libzrq.so")" = libzrq.so.1 ] ||
    fail "$(basename "$dev") has no link libzrq.so to libzrq.so.1"
  same_text "$devroot/usr/include/zrq.h" include/zrq.h
  ok "libzrq1 and libzrq-dev: their files"

  dpkg-deb -e "$lib" "$scratch/libzrq1-control" || fail "dpkg-deb cannot read the control files of $lib"
  same_text "$scratch/libzrq1-control/symbols" packaging/libzrq1.symbols
  (cd "$scratch" && dpkg-gensymbols -a"$arch" -v"$version" -plibzrq1 -P"$libroot" \
    -e"$libroot/usr/lib/$multiarch/libzrq.so.1.0.0" -I"$root/packaging/libzrq1.symbols" \
    -O"$scratch/libzrq1-symbols" -c4) >&2 ||
    fail "dpkg-gensymbols -c4: the library's symbols are not those of packaging/libzrq1.symbols"
  ok "dpkg-gensymbols -c4: the symbols of libzrq.so.1 are those of packaging/libzrq1.symbols"

  (export PKG_CONFIG_SYSROOT_DIR="$both" PKG_CONFIG_LIBDIR="$both/usr/lib/$multiarch/pkgconfig" \
    PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 PKG_CONFIG_ALLOW_SYSTEM_LIBS=1 &&
    c_program "libzrq-dev-$arch" "$(c_compiler "$dir")" "$both/usr/lib/$multiarch" "$version" "$@")
}

# check_tgz TGZ CPU CC RUNNER...: the .tar.gz, whose static programs must start on any Linux
# of its CPU: RUNNER's first word starts them, with no library path. CC builds the C program
# against its library, wherever it is unpacked, and RUNNER runs it.
check_tgz() {
  local tgz="$1" cpu="$2" cc="$3" name top tops version
  shift 3
  name="$(basename "$tgz" .tar.gz)"
  echo "== $name.tar.gz"
  mkdir "$scratch/$name"
  tar -xzf "$tgz" -C "$scratch/$name" || fail "tar cannot unpack $tgz"
  mapfile -t tops < <(find "$scratch/$name" -mindepth 1 -maxdepth 1)
  if [ ${#tops[@]} -ne 1 ] || [ ! -d "${tops[0]}" ]; then
    fail "$tgz does not hold exactly one top folder"
  fi
  top="${tops[0]}"
  has_files "$top" "${programs[@]/#/bin/}" share/doc/unzrq/README.md share/doc/unzrq/LICENSE \
    share/bash-completion/completions/zrq lib/libzrq.so.1.0.0 lib/libzrq.a include/zrq.h \
    lib/pkgconfig/zrq.pc lib/cmake/zrq/zrqConfig.cmake lib/python3/dist-packages/zrq/__init__.py
  same_text "$top/include/zrq.h" include/zrq.h
  same_text "$top/share/bash-completion/completions/zrq" completion/zrq.bash
  same_text "$top/share/doc/unzrq/README.md" README.md
  same_text "$top/share/doc/unzrq/LICENSE" LICENSE
  man_pages "$top/share/man/man1" ""
  standard_modes "$(tar -tvzf "$tgz")" bin/ ""
  ok "$name.tar.gz: modes"
  static_programs "$top" "$cpu"
  [ "$cpu" != x86-64 ] || hardened_static "$top/bin"
  if [ $# -eq 0 ]; then
    try_programs "$name" reference "${top#"$scratch"}/bin" "" jailed
  else
    try_programs "$name" reference "$top/bin" "" "$1"
  fi
  version="${name#unzrq-}"
  (export PKG_CONFIG_LIBDIR="$top/lib/pkgconfig" &&
    c_program "$name" "$cc" "$top/lib" "${version%%-Linux-*}" "$@")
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

# What the native build's own programs do is what every package's must do.
for i in "${!runs[@]}"; do
  read -r -a words <<<"${runs[$i]}"
  [ -x "$native/${words[0]}" ] || fail "$native/${words[0]} was not built"
  run_example "reference-$i" "$native/${words[0]}" "${words[@]:1}"
  [ -s "$scratch/reference-$i.out" ] || fail "the build's own ${runs[$i]} printed nothing"
  # On Windows every line ends in CR LF.
  sed 's/\r*$/\r/' "$scratch/reference-$i.out" >"$scratch/windows-reference-$i.out"
  cp -R "$scratch/reference-$i" "$scratch/windows-reference-$i"
done

build_packages "$native"
deb="$(the_package "$native" 'unzrq_*.deb')"
tgz="$(the_package "$native" 'unzrq-*-Linux-*.tar.gz')"
mapfile -t debs < <(find "$native" -maxdepth 1 -type f -name '*.deb')
checksums "$native" "${debs[@]}" "$tgz"
reproduced "$native"
check_deb "$deb"
check_library_debs "$native"
check_python_deb "$native"
check_tgz "$tgz" "$(file_cpu "$(uname -m)")" "$(c_compiler "$native")"
[ "$(uname -m)" != x86_64 ] || objects_protected "$native"

for dir in "${foreign[@]}"; do
  # The command the build's own tests run under; its qemu is named for the CPU.
  IFS=';' read -r -a runner <<<"$(cached "$dir" UNZRQ_EMULATOR)"
  build_packages "$dir"
  deb="$(the_package "$dir" 'unzrq_*.deb')"
  tgz="$(the_package "$dir" 'unzrq-*-Linux-*.tar.gz')"
  mapfile -t debs < <(find "$dir" -maxdepth 1 -type f -name '*.deb')
  checksums "$dir" "${debs[@]}" "$tgz"
  reproduced "$dir"
  check_deb "$deb" "${runner[@]}"
  check_library_debs "$dir" "${runner[@]}"
  check_python_deb "$dir"
  check_tgz "$tgz" "$(file_cpu "${runner[0]##*qemu-}")" "$(c_compiler "$dir")" "${runner[@]}"
done

if [ -n "$windows" ]; then
  build_packages "$windows"
  zip="$(the_package "$windows" 'unzrq-*-win32.zip')"
  checksums "$windows" "$zip"
  reproduced "$windows"
  echo "== $(basename "$zip")"
  mkdir "$scratch/zip"
  unzip -q "$zip" -d "$scratch/zip" || fail "unzip cannot unpack $zip"
  # Between the listing's two head lines and its summary.
  standard_modes "$(unzip -Z "$zip" | sed '1,2d;$d')" "" .exe
  ok "$(basename "$zip"): modes"
  mapfile -t tops < <(find "$scratch/zip" -mindepth 1 -maxdepth 1)
  [ ${#tops[@]} -eq 1 ] && [ -d "${tops[0]}" ] || fail "$zip does not hold exactly one top folder"
  top="${tops[0]}"
  has_files "$top" "${programs[@]/%/.exe}" README.txt LICENSE.txt zrq.dll libzrq.dll.a zrq.h
  same_text "$top/zrq.h" include/zrq.h
  # The DLL gives the C interface alone, and the C++ runtime is inside it.
  dll_info="$(objdump -p "$top/zrq.dll")" || fail "objdump cannot read zrq.dll"
  exports="$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] //p' <<<"$dll_info")"
  [ -n "$exports" ] || fail "zrq.dll exports nothing"
  ! grep -v '^zrq_' <<<"$exports" || fail "zrq.dll exports the above besides zrq_*"
  mapfile -t imports < <(sed -n 's/^\s*DLL Name: //p' <<<"$dll_info")
  ok "zrq.dll exports $(wc -l <<<"$exports") functions, all zrq_*"
  # Windows editors want every line to end in CR LF; the text is the source tree's.
  for pair in README.txt:README.md LICENSE.txt:LICENSE; do
    text="$top/${pair%%:*}" source="${pair#*:}"
    if grep -qE $'(^|[^\r])$' "$text" || [ "$(tail -c 1 "$text" | od -An -c | tr -d ' ')" != '\n' ]; then
      fail "${pair%%:*}: not every line ends in CR LF"
    fi
    cmp -s <(tr -d '\r' <"$text") "$root/$source" || fail "${pair%%:*} is not $source with CR LF"
  done
  ok "README.txt and LICENSE.txt: the source tree's, with CR LF line ends"
  # The zip is for 32-bit and 64-bit Windows: the programs run in the 32-bit prefix of the
  # build's own test runs and in a 64-bit one beside it, both made as for the tests, with no
  # port leading to a device. Mono and Gecko are not wanted there.
  for arch in win32 win64; do
    wine_prefix="$windows/wine"
    [ "$arch" = win32 ] || wine_prefix="$windows/wine64"
    "$root/scripts/wine-prefix.sh" "$wine_prefix" "$arch" ||
      fail "cannot make the $arch Wine prefix $wine_prefix"
    try_programs "zip-$arch" windows-reference "$top" .exe env WINEPREFIX="$wine_prefix" WINEARCH="$arch" \
      WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wine
  done
  # Windows' own DLLs are those of the 32-bit prefix's system folder.
  for dll in "${imports[@]}"; do
    [ -f "$windows/wine/drive_c/windows/system32/${dll,,}" ] ||
      fail "zrq.dll imports $dll, which is not one of Windows' own DLLs"
  done
  ok "zrq.dll imports only Windows' own DLLs: ${imports[*]}"
  # A C program built against the zip's header and import library alone runs beside the
  # DLL in either prefix.
  mkdir "$scratch/zip-c"
  cp "$top/zrq.dll" "$scratch/zip-c/"
  "$(c_compiler "$windows")" -std=c99 -Wall -Wextra -pedantic -Werror \
    "$root/tests/libzrq/c_program.c" -I"$top" "$top/libzrq.dll.a" -o "$scratch/zip-c/c_program.exe" ||
    fail "the C program does not build against the zip's zrq.h and libzrq.dll.a"
  version="$(basename "$zip" -win32.zip)"
  for arch in win32 win64; do
    wine_prefix="$windows/wine"
    [ "$arch" = win32 ] || wine_prefix="$windows/wine64"
    got="$(env WINEPREFIX="$wine_prefix" WINEARCH="$arch" WINEDEBUG=-all \
      WINEDLLOVERRIDES="mscoree,mshtml=" wine "$scratch/zip-c/c_program.exe")" ||
      fail "zip-$arch: the C program exited with status $?"
    [ "${got%$'\r'}" = "libzrq ${version#unzrq-}: hi.txt, 3 bytes: hey" ] ||
      fail "zip-$arch: the C program printed '$got'"
    ok "zip-$arch: a C99 program built against zrq.dll runs"
  done
fi

echo "check-packages: all packages passed"
