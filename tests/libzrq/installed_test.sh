#!/usr/bin/env bash
# libzrq as its users get it: installed with `cmake --install` into a fresh folder, which is
# then moved, the C program is built against it three ways, from the moved tree alone: with
# pkg-config's flags, statically with pkg-config's --static flags, and by find_package(zrq)
# in a project of its own. Each must print what the build's own C program prints.
# Usage: installed_test.sh BUILD_DIR LIBDIR CC C_PROGRAM CONSUMER_PROJECT BUILT_C_PROGRAM
set -euo pipefail
build="$1" libdir="$2" cc="$3" program="$4" consumer="$5" reference="$6"
fail() { echo "installed_test: FAIL: $*" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/installed" >/dev/null || fail "cmake --install"
mv "$scratch/installed" "$scratch/moved"
tree="$scratch/moved"
! grep -rl "$scratch/installed" "$tree" || fail "the files above name the folder before the move"
expected="$("$reference")"

# same_output NAME PROGRAM...: PROGRAM prints the expected line.
same_output() {
  local name="$1" got
  shift
  got="$("$@")" || fail "$name: $* exited with $?"
  [ "$got" = "$expected" ] || fail "$name printed '$got', not '$expected'"
  echo "ok: $name"
}

export PKG_CONFIG_PATH="$tree/$libdir/pkgconfig"
read -r -a flags <<<"$(pkg-config --cflags --libs zrq)" || fail "pkg-config --cflags --libs zrq"
[[ " ${flags[*]}" == *" -I$tree/"* ]] || fail "pkg-config's flags lead elsewhere: ${flags[*]}"
c99=("$cc" -std=c99 -Wall -Wextra -pedantic -Werror)
"${c99[@]}" "$program" "${flags[@]}" -o "$scratch/shared" || fail "building with ${flags[*]}"
same_output "pkg-config --cflags --libs zrq" env LD_LIBRARY_PATH="$tree/$libdir" "$scratch/shared"

# The archive by its own name, so that the linker cannot take the shared library.
read -r -a flags <<<"$(pkg-config --static --cflags --libs zrq)" || fail "pkg-config --static"
"${c99[@]}" "$program" "${flags[@]/#-lzrq/-l:libzrq.a}" -o "$scratch/static" ||
  fail "building with ${flags[*]}"
! readelf -d "$scratch/static" | grep -q 'libzrq' || fail "the static build needs libzrq.so"
same_output "pkg-config --static --cflags --libs zrq" "$scratch/static"

cmake -S "$consumer" -B "$scratch/consumer" -DCMAKE_PREFIX_PATH="$tree" \
  -DCMAKE_C_COMPILER="$cc" -DZRQ_C_PROGRAM="$program" >/dev/null || fail "configuring $consumer"
cmake --build "$scratch/consumer" >/dev/null || fail "building $consumer"
same_output "find_package(zrq)" "$scratch/consumer/c_program"
