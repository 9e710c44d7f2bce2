#!/usr/bin/env bash
# Times unzrq against the usual extractors on four member sets, all on tmpfs, and prints
# one Markdown table: per set and tool the median time, the ratio to unzrq and the peak
# resident memory. Progress goes to standard error.
# Usage: bench/run.sh [RUNS]        (RUNS: timed runs per tool, 5 by default)
# BENCH_SETS="1x1GiB 200000x0" runs only those sets; BENCH_PARTS="read" only zrq's read
# side (list, check, cat, and check beside list on 2,000,000 members), "extract" only the extraction, "create" only zrq create and
# extract beside their peers, "pipes" only zrq and tar through pipes, "names" only zrq on
# names crafted to share one std::hash beside random names of the same size, "update" only
# zrq's patterns, add, delete, test and diff beside what they are measured by, "jobs" only
# zrq extract -j N (N from BENCH_JOBS, "1 2 4 8 16" by default) beside unzrq on tmpfs and
# on ext4 (a folder under /var/tmp on the root file system, removed after), "python" only
# the Python package beside the standard library (bench/python_bench.py), "ceiling" (not
# in the default list: about half an hour) only bench/create_ceiling.c, the fastest making of
# the 100000x1KiB and 200000x0 sets' files in one folder by threads, mknodat or io_uring,
# beside unzrq and zrq extract, on tmpfs and on ext4 as for "jobs".
# Not part of the test suite; needs about 8 GiB free in /dev/shm, and 2 GiB in /var/tmp
# for "jobs".
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
sets=${BENCH_SETS:-1x1GiB 2048x512KiB 100000x1KiB 200000x0}
parts=${BENCH_PARTS:-extract read create pipes names update jobs python}
export LC_ALL=C

say() { echo "== $*" >&2; }

# --- tools, from Debian's packages when missing
need=()
want() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed' || need+=("$1"); }
for package in hyperfine time tar libarchive-tools unzip zip cpio p7zip-full cmake ninja-build g++ \
  pkg-config liburing-dev; do
  want "$package"
done
if [ ${#need[@]} -ne 0 ]; then
  sudo_cmd=""; [ "$(id -u)" -eq 0 ] || sudo_cmd=sudo
  say "installing ${need[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${need[@]}" >/dev/null
fi

# --- unzrq and the packing tool, built as released
build="$repo/build-bench"
say "building in $build"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target unzrq zrq >/dev/null
unzrq="$build/unzrq"
zrq="$build/zrq"
if [[ " $parts " == *" ceiling "* ]]; then
  cmake --build "$build" --target create_ceiling >/dev/null
fi

free_kib=$(df -k --output=avail /dev/shm | tail -1)
if [ "$free_kib" -lt $((8 * 1024 * 1024)) ]; then
  echo "bench: /dev/shm has only $((free_kib / 1024)) MiB free; 8 GiB are needed" >&2
  exit 1
fi
root=$(mktemp -d /dev/shm/unzrq-bench-XXXXXX)
ext4=""
trap 'rm -rf "$root" ${ext4:+"$ext4"}' EXIT
[[ ! " $parts " =~ \ (jobs|ceiling)\  ]] || ext4=$(mktemp -d /var/tmp/unzrq-bench-XXXXXX)

# --- the member sets: incompressible data from /dev/urandom
make_set() {  # name; fills $root/src and $root/names
  rm -rf "$root/src" && mkdir "$root/src"
  case "$1" in
    1x1GiB) head -c 1G /dev/urandom >"$root/src/member.bin" ;;
    2048x512KiB) head -c 1G /dev/urandom | (cd "$root/src" && split -b 512K -a 4 -d - m) ;;
    100000x1KiB) head -c 100000K /dev/urandom | (cd "$root/src" && split -b 1K -a 6 -d - m) ;;
    200000x0) seq -f '%048.0f' 0 199999 | (cd "$root/src" && xargs touch) ;;
  esac
  find "$root/src" -mindepth 1 -maxdepth 1 -printf '%P\n' | sort >"$root/names"
}

# Every archive of a set holds the same members under the same names, stored uncompressed.
pack_set() {
  local a="$root/arc"
  rm -rf "$a" && mkdir "$a"
  cd "$root/src"
  "$zrq" create "$a/set.zrq" -T "$root/names"
  tar -cf "$a/set.tar" -T "$root/names"
  zip -q -0 "$a/set.zip" -@ <"$root/names"
  cpio -o -H newc --quiet <"$root/names" >"$a/set.cpio"
  7z a -mx=0 -bd "$a/set.7z" "@$root/names" >/dev/null
  cd "$root"
}

tools=(unzrq "GNU tar" bsdtar unzip cpio 7z)
command_for() {  # tool -> the extraction, run in the empty folder $root/out
  local a="$root/arc"
  case "$1" in
    unzrq) echo "$unzrq $a/set.zrq" ;;
    "GNU tar") echo "tar -xf $a/set.tar" ;;
    bsdtar) echo "bsdtar -xf $a/set.tar" ;;
    unzip) echo "unzip -qq $a/set.zip" ;;
    cpio) echo "cpio -i --quiet -I $a/set.cpio" ;;
    7z) echo "7z x -y -bd $a/set.7z" ;;
    cp) echo "cp $root/src/member.bin $root/out/" ;;
  esac
}

# Writes "median_seconds peak_kib" for one command to $root/result. Its standard output goes
# to /dev/null, or to the file $2 in $root/out.
measure() {
  local prepare="rm -rf $root/out && mkdir $root/out" to=/dev/null
  [ -z "${2:-}" ] || to="$root/out/$2"
  hyperfine -w 1 -r "$runs" --prepare "$prepare" --export-csv "$root/time.csv" \
    --style none "cd $root/out && $1 >$to" >/dev/null
  sh -c "$prepare"
  # Run straight under GNU time, so no shell's memory counts.
  # shellcheck disable=SC2086
  (cd "$root/out" && /usr/bin/time -f %M -o "$root/peak" $1 >"$to" 2>/dev/null)
  echo "$(awk -F, 'NR == 2 { print $4 }' "$root/time.csv") $(tail -1 "$root/peak")" >"$root/result"
}

# --- zrq's read side: its listing beside the peers' listings, its check beside its listing,
# its cat of the 1 GiB member beside cp of the same bytes
read_rows=()
read_row() {  # set, command name, what the ratio is to, its median
  read -r median peak <"$root/result"
  read_rows+=("$(awk -v s="$1" -v t="$2" -v r="$3" -v m="$median" -v b="$4" -v p="$peak" \
    'BEGIN { printf "| %s | %s | %.4f | %.2f (to %s) | %.1f |", s, t, m, m / b, r, p / 1024 }')")
}
read_side() {  # set
  local a="$root/arc" tar_median list_median cp_median
  measure "tar -tf $a/set.tar"
  tar_median=$(cut -d' ' -f1 "$root/result")
  read_row "$1" "tar -tf" "tar -tf" "$tar_median"
  measure "$zrq list $a/set.zrq"
  list_median=$(cut -d' ' -f1 "$root/result")
  read_row "$1" "zrq list" "tar -tf" "$tar_median"
  for peer in "bsdtar -tf $a/set.tar" "unzip -l $a/set.zip" "7z l $a/set.7z"; do
    measure "$peer"
    read_row "$1" "${peer% *}" "tar -tf" "$tar_median"
  done
  measure "$zrq check $a/set.zrq"
  read_row "$1" "zrq check" "zrq list" "$list_median"
  [ "$1" = 1x1GiB ] || return 0
  measure "cp $root/src/member.bin $root/out/member.bin"
  cp_median=$(cut -d' ' -f1 "$root/result")
  read_row "$1" "cp" "cp" "$cp_median"
  measure "$zrq cat $a/set.zrq member.bin" member.bin
  read_row "$1" "zrq cat > file" "cp" "$cp_median"
}

# --- check beside list on 2,000,000 empty members, 48-byte names: the archive is made
# straight, as no peer reads it, and no file is made for each member
read_many() {
  local a="$root/2m.zrq" list_median
  say "2000000x0: zrq's read side"
  python3 -c "
import struct, sys
names = [b'%048d' % i for i in range(2000000)]
d = b''.join(n + b'\0' + struct.pack('<I', 0) for n in names)
sys.stdout.buffer.write(b'VXBG' + struct.pack('<I', len(d)) + d)" >"$a"
  measure "$zrq list $a"
  list_median=$(cut -d' ' -f1 "$root/result")
  read_row 2000000x0 "zrq list" "zrq list" "$list_median"
  measure "$zrq check $a"
  read_row 2000000x0 "zrq check" "zrq list" "$list_median"
  rm -f "$a"
}

# --- zrq create and extract beside their peers: creation from the set's files (run in
# $root/src, writing into $root/out), extraction into the empty $root/out.
# Like measure, run in FOLDER; the shell runs a single command in its own place, so no
# shell's memory counts.
measure_in() {  # folder, command, and what to do before each run (an empty $root/out)
  local prepare=${3:-"rm -rf $root/out && mkdir $root/out"}
  hyperfine -w 1 -r "$runs" --prepare "$prepare" --export-csv "$root/time.csv" \
    --style none "cd $1 && $2 >/dev/null" >/dev/null
  sh -c "$prepare"
  (cd "$1" && /usr/bin/time -f %M -o "$root/peak" sh -c "$2" >/dev/null 2>&1)
  echo "$(awk -F, 'NR == 2 { print $4 }' "$root/time.csv") $(tail -1 "$root/peak")" >"$root/result"
}
create_tools_for() {  # set -> the tools timed for it
  case "$1" in
    1x1GiB) echo "cp|zrq create" ;;
    100000x1KiB) echo "GNU tar -cf|zrq create|bsdtar -cf|zip -0|7z a -mx=0|GNU tar -cf -|zrq create -|unzrq|zrq extract|GNU tar -xf" ;;
    200000x0) echo "unzrq|zrq extract|GNU tar -xf" ;;
  esac
}
create_command_for() {  # tool -> "FOLDER|COMMAND"
  local a="$root/arc" o="$root/out"
  case "$1" in
    cp) echo "$root/src|cp member.bin $o/" ;;
    "zrq create") echo "$root/src|$zrq create $o/set.zrq -T $root/names" ;;
    "GNU tar -cf") echo "$root/src|tar -cf $o/set.tar -T $root/names" ;;
    "bsdtar -cf") echo "$root/src|bsdtar -cf $o/set.tar -T $root/names" ;;
    # Into a pipe: GNU tar reads nothing for an archive sent straight to /dev/null.
    "GNU tar -cf -") echo "$root/src|tar -cf - -T $root/names | cat" ;;
    "zrq create -") echo "$root/src|$zrq create - -T $root/names | cat" ;;
    "zip -0") echo "$root/src|zip -q -0 $o/set.zip -@ <$root/names" ;;
    "7z a -mx=0") echo "$root/src|7z a -mx=0 -bd $o/set.7z @$root/names" ;;
    unzrq) echo "$o|$unzrq $a/set.zrq" ;;
    "zrq extract") echo "$o|$zrq extract $a/set.zrq" ;;
    "GNU tar -xf") echo "$o|tar -xf $a/set.tar" ;;
  esac
}
create_rows=()
create_side() {  # set; the ratios are to cp, GNU tar -cf and unzrq
  local tools tool folder command base=""
  IFS='|' read -r -a tools <<<"$(create_tools_for "$1")"
  for tool in "${tools[@]}"; do
    say "$1: $tool"
    IFS='|' read -r folder command <<<"$(create_command_for "$tool")"
    measure_in "$folder" "$command"
    read -r median peak <"$root/result"
    case "$tool" in unzrq | "GNU tar -cf" | "GNU tar -cf -" | cp) base=$median ;; esac
    create_rows+=("$(awk -v s="$1" -v d="$dir_size" -v t="$tool" -v m="$median" -v b="$base" -v p="$peak" \
      'BEGIN { printf "| %s (directory %d B) | %s | %.3f | %.2f | %.1f |", s, d, t, m, m / b, p / 1024 }')")
  done
}

# --- pipes: zrq on both ends of one, beside tar on both ends; extraction from a pipe beside
# the same from the file; the archive written to standard output beside the same to a file.
pipe_rows=()
pipe_row() {  # set, name, what the ratio is to, its median
  read -r median peak <"$root/result"
  pipe_rows+=("$(awk -v s="$1" -v t="$2" -v r="$3" -v m="$median" -v b="$4" -v p="$peak" \
    'BEGIN { printf "| %s | %s | %.3f | %.2f (to %s) | %.1f |", s, t, m, m / b, r, p / 1024 }')")
}
pipe_side() {  # set
  local a="$root/arc" o="$root/out" base
  [ "$1" = 100000x1KiB ] || return 0
  say "$1: pipes"
  measure_in "$root/src" "tar -cf - . | tar -xf - -C $o"
  base=$(cut -d' ' -f1 "$root/result")
  pipe_row "$1" "tar -cf - . \| tar -xf - -C D" "tar" "$base"
  measure_in "$root/src" "$zrq create -r - . | $zrq extract -C $o -"
  pipe_row "$1" "zrq create -r - . \| zrq extract -C D -" "tar" "$base"
  measure_in "$o" "$zrq extract -C $o $a/set.zrq"
  base=$(cut -d' ' -f1 "$root/result")
  pipe_row "$1" "zrq extract -C D A" "zrq extract -C D A" "$base"
  measure_in "$o" "cat $a/set.zrq | $zrq extract -C $o -"
  pipe_row "$1" "cat A \| zrq extract -C D -" "zrq extract -C D A" "$base"
  measure_in "$root/src" "$zrq create $o/set.zrq -T $root/names"
  base=$(cut -d' ' -f1 "$root/result")
  pipe_row "$1" "zrq create F" "zrq create F" "$base"
  measure_in "$root/src" "$zrq create - -T $root/names >$o/set.zrq"
  pipe_row "$1" "zrq create - > F" "zrq create F" "$base"
}

# --- names crafted to fall into one slot of a table keyed by std::hash, beside random names
# of the same size: 2^15 empty members, 240-byte names
name_rows=()
names_side() {
  local a="$root/arc" o="$root/out" kind command base
  mkdir -p "$a"
  python3 "$repo/bench/crafted_names.py" "$a/crafted.zrq" "$a/random.zrq"
  for command in "$unzrq" "$zrq extract -C $o" "$zrq check" "$zrq cat"; do
    for kind in random crafted; do
      say "names: $command, $kind"
      local last=""
      [ "$command" != "$zrq cat" ] || last=" not-a-member || true"
      measure_in "$o" "$command $a/$kind.zrq$last"
      read -r median peak <"$root/result"
      [ "$kind" = crafted ] || base=$median
      local shown="${command#"$build/"}"
      name_rows+=("$(awk -v c="${shown//$o/D}" -v k="$kind" -v m="$median" -v b="$base" -v p="$peak" \
        'BEGIN { printf "| %s | %s | %.3f | %.2f | %.1f |", c, k, m, m / b, p / 1024 }')")
    done
  done
  rm -rf "$a" "$o"
}
if [[ " $parts " == *" names "* ]]; then
  names_side
fi

# --- zrq on patterns, changing an archive in place, test and diff, each beside what it is
# measured by: a -T list of the same members, plain zrq list, cp, cat and cmp.
update_rows=()
update_row() {  # what, command name, what the ratio is to, its median
  read -r median peak <"$root/result"
  update_rows+=("$(awk -v s="$1" -v t="$2" -v r="$3" -v m="$median" -v b="$4" -v p="$peak" \
    'BEGIN { printf "| %s | %s | %.4f | %.2f (to %s) | %.1f |", s, t, m, m / b, r, p / 1024 }')")
}
update_side() {
  local u="$root/update" o="$root/out" base fresh="rm -rf $root/out && mkdir $root/out"
  rm -rf "$u" && mkdir -p "$u/src" "$u/many"
  say "update: making the sets"
  head -c 1G /dev/urandom >"$u/src/member.bin"
  head -c 1K /dev/urandom >"$u/small"
  (cd "$u/src" && "$zrq" create "$u/big.zrq" member.bin)
  (cd "$u" && "$zrq" create "$u/big+small.zrq" src/member.bin small)
  (cd "$u/many" && seq -f '%048.0f' 0 199999 | xargs touch && "$zrq" create -r "$u/200k.zrq" .)
  seq -f './%048.0f' 0 999 >"$u/first1000"
  local first
  first="./$(printf '0%.0s' $(seq 45))???"
  python3 -c "
import struct, sys
names = [b'%048d' % i for i in range(1000000)]
d = b''.join(n + b'\0' + struct.pack('<I', 0) for n in names)
sys.stdout.buffer.write(b'VXBG' + struct.pack('<I', len(d)) + d)" >"$u/1m.zrq"
  say "update: patterns"
  measure_in "$o" "$zrq extract -T $u/first1000 $u/200k.zrq" "$fresh"
  base=$(cut -d' ' -f1 "$root/result")
  update_row "200000x0, 1000 members" "zrq extract -T LIST A" "-T" "$base"
  measure_in "$o" "$zrq extract $u/200k.zrq '$first'" "$fresh"
  update_row "200000x0, 1000 members" "zrq extract A PATTERN" "-T" "$base"
  measure_in "$o" "$zrq list $u/1m.zrq" "$fresh"
  base=$(cut -d' ' -f1 "$root/result")
  update_row "1000000x0" "zrq list A" "zrq list A" "$base"
  measure_in "$o" "$zrq list $u/1m.zrq '00000000000000000000000000000000000000000*5'" "$fresh"
  update_row "1000000x0" "zrq list A PATTERN" "zrq list A" "$base"
  say "update: add and delete"
  measure_in "$o" "cp $u/big.zrq $o/copy.zrq" "$fresh"
  base=$(cut -d' ' -f1 "$root/result")
  update_row "1 GiB archive" "cp A B" "cp" "$base"
  measure_in "$o" "$zrq add --quiet big.zrq small" "$fresh && cp $u/big.zrq $u/small $o/"
  update_row "1 GiB archive" "zrq add A (1 KiB)" "cp" "$base"
  measure_in "$o" "$zrq delete --quiet big+small.zrq small" "$fresh && cp $u/big+small.zrq $o/"
  update_row "1 GiB archive" "zrq delete A (1 KiB)" "cp" "$base"
  say "update: test and diff"
  measure_in "$o" "cat $u/big.zrq" "$fresh"
  base=$(cut -d' ' -f1 "$root/result")
  update_row "1 GiB archive" "cat A > /dev/null" "cat" "$base"
  measure_in "$o" "$zrq test $u/big.zrq" "$fresh"
  update_row "1 GiB archive" "zrq test A" "cat" "$base"
  cp "$u/src/member.bin" "$u/copy.bin"
  measure_in "$o" "cmp $u/src/member.bin $u/copy.bin" "$fresh"
  base=$(cut -d' ' -f1 "$root/result")
  update_row "1 GiB member" "cmp" "cmp" "$base"
  measure_in "$o" "$zrq diff -C $u/src $u/big.zrq" "$fresh"
  update_row "1 GiB member" "zrq diff -C D A" "cmp" "$base"
  rm -rf "$u" "$o"
}
if [[ " $parts " == *" update "* ]]; then
  update_side
fi

# --- zrq extract -j N beside unzrq, the single-threaded yardstick, into a folder on tmpfs
# and on ext4; the 1 GiB member beside cp, and zrq on both ends of a pipe beside tar.
read -r -a job_counts <<<"${BENCH_JOBS:-1 2 4 8 16}"
jobs_rows=()
jobs_row() {  # file system, set, command, what the ratio is to, its median
  read -r median peak <"$root/result"
  jobs_rows+=("$(awk -v f="$1" -v s="$2" -v t="$3" -v r="$4" -v m="$median" -v b="$5" -v p="$peak" \
    'BEGIN { printf "| %s | %s | %s | %.3f | %.2f (to %s) | %.1f |", f, s, t, m, m / b, r, p / 1024 }')")
}
out_on() {  # file system -> the output folder on it
  if [ "$1" = tmpfs ]; then echo "$root/out"; else echo "$ext4/out"; fi
}
# unzrq, then zrq extract -j N for each N and at its default, into the folder; ROW is called
# for each with the file system, the set, the command, "unzrq" and unzrq's median.
extractors() {  # row, file system, set, folder, N...
  local row=$1 fs=$2 set=$3 o=$4 a="$root/arc" fresh="rm -rf $4 && mkdir $4" base n
  shift 4
  say "$set on $fs: unzrq and zrq extract -j N"
  measure_in "$o" "$unzrq $a/set.zrq" "$fresh"
  base=$(cut -d' ' -f1 "$root/result")
  "$row" "$fs" "$set" "unzrq" "unzrq" "$base"
  for n in "$@"; do
    measure_in "$o" "$zrq extract -j $n $a/set.zrq" "$fresh"
    "$row" "$fs" "$set" "zrq extract -j $n" "unzrq" "$base"
  done
  measure_in "$o" "$zrq extract $a/set.zrq" "$fresh"
  "$row" "$fs" "$set" "zrq extract (default)" "unzrq" "$base"
}
jobs_side() {  # set
  local a="$root/arc" fs o fresh base
  for fs in tmpfs ext4; do
    o=$(out_on "$fs")
    fresh="rm -rf $o && mkdir $o"
    extractors jobs_row "$fs" "$1" "$o" "${job_counts[@]}"
    if [ "$1" = 1x1GiB ]; then
      measure_in "$o" "cp $root/src/member.bin $o/" "$fresh"
      base=$(cut -d' ' -f1 "$root/result")
      jobs_row "$fs" "$1" "cp" "cp" "$base"
      measure_in "$o" "$zrq extract $a/set.zrq" "$fresh"
      jobs_row "$fs" "$1" "zrq extract (default)" "cp" "$base"
    fi
    [ "$1" = 100000x1KiB ] || continue
    say "$1 on $fs: pipes"
    measure_in "$root/src" "tar -cf - . | tar -xf - -C $o" "$fresh"
    base=$(cut -d' ' -f1 "$root/result")
    jobs_row "$fs" "$1" "tar -cf - . \| tar -xf - -C D" "tar" "$base"
    measure_in "$root/src" "$zrq create -r - . | $zrq extract -C $o -" "$fresh"
    jobs_row "$fs" "$1" "zrq create -r - . \| zrq extract -C D -" "tar" "$base"
  done
  rm -rf "$root/out" "$ext4/out"
}

# --- the ceiling: bench/create_ceiling making the set's files in an empty folder, as fast as
# threads, mknodat or io_uring can, beside unzrq and zrq extract writing the same files.
# Ratios to create_ceiling threads 1, the single-threaded yardstick, and to unzrq.
ceiling_rows=()
ceiling_notes=()
ceiling_note() {  # file system, set, command; the rest of jobs_row's arguments are not needed
  read -r median peak <"$root/result"
  ceiling_notes+=("$3|$median|$peak")
}
ceiling_ways() {  # set -> create_ceiling's ways to time on it, one a line
  printf '%s\n' "threads 1" "threads 2" "threads 4" "threads 8"
  [ "$1" != 200000x0 ] || printf '%s\n' "mknod 1" "mknod 4"
  printf '%s\n' "uring 16" "uring 64" "uring 256" "uring 64 4"
}
ceiling_side() {  # set
  local count=${1%%x*} size=0 fs o way note command median peak yard base
  [[ "$1" =~ ^(100000x1KiB|200000x0)$ ]] || return 0
  [ "$1" = 200000x0 ] || size=1024
  for fs in tmpfs ext4; do
    o=$(out_on "$fs")
    ceiling_notes=()
    while read -r way; do
      say "$1 on $fs: create_ceiling $way"
      measure_in "$o" "$build/bench/create_ceiling . $count $size $way" "rm -rf $o && mkdir $o"
      ceiling_note "$fs" "$1" "create_ceiling $way"
    done < <(ceiling_ways "$1")
    extractors ceiling_note "$fs" "$1" "$o" 4
    yard=$(cut -d'|' -f2 <<<"${ceiling_notes[0]}")
    base=$(printf '%s\n' "${ceiling_notes[@]}" | awk -F'|' '$1 == "unzrq" { print $2 }')
    for note in "${ceiling_notes[@]}"; do
      IFS='|' read -r command median peak <<<"$note"
      ceiling_rows+=("$(awk -v f="$fs" -v s="$1" -v t="$command" -v m="$median" -v y="$yard" \
        -v b="$base" -v p="$peak" \
        'BEGIN { printf "| %s | %s | %s | %.3f | %.2f | %.2f | %.1f |", f, s, t, m, m / y, m / b, p / 1024 }')")
    done
  done
  rm -rf "$root/out" "$ext4/out"
}

# --- the Python package: listing 200,000 empty members beside zipfile's listing of a stored
# zip of the same files, reading a 1 GiB member beside reading a plain file of its bytes
python_rows=()
python_side() {
  local p="$root/python"
  rm -rf "$p" && mkdir -p "$p/many" "$p/big"
  say "python: building libzrq and making the sets"
  cmake --build "$build" --target libzrq_shared >/dev/null
  seq -f '%048.0f' 0 199999 >"$p/names"
  (cd "$p/many" && xargs touch <"$p/names" && "$zrq" create "$p/many.zrq" -T "$p/names" &&
    zip -q -0 "$p/many.zip" -@ <"$p/names")
  head -c 1G /dev/urandom >"$p/big/member.bin"
  (cd "$p/big" && "$zrq" create "$p/big.zrq" member.bin)
  say "python: timing"
  ZRQ_LIBRARY="$build/libzrq.so.1" PYTHONPATH="$repo/python" PYTHONDONTWRITEBYTECODE=1 \
    python3 "$repo/bench/python_bench.py" "$runs" "$p/many.zrq" "$p/many.zip" "$p/big.zrq" \
    member.bin "$p/big/member.bin" >"$p/rows"
  mapfile -t python_rows <"$p/rows"
  rm -rf "$p"
}
if [[ " $parts " == *" python "* ]]; then
  python_side
fi

# The sets are made only for the parts that time them.
[[ " $parts " =~ \ (extract|read|create|pipes|jobs|ceiling)\  ]] || sets=""
rows=()
for set in $sets; do
  say "$set: making members"
  make_set "$set"
  say "$set: packing"
  pack_set
  dir_size=$(od -An -tu4 -j4 -N4 "$root/arc/set.zrq" | tr -d ' ')
  if [[ " $parts " == *" read "* ]]; then
    say "$set: zrq's read side"
    read_side "$set"
  fi
  if [[ " $parts " == *" create "* ]]; then
    create_side "$set"
  fi
  if [[ " $parts " == *" pipes "* ]]; then
    pipe_side "$set"
  fi
  if [[ " $parts " == *" jobs "* ]]; then
    jobs_side "$set"
  fi
  if [[ " $parts " == *" ceiling "* ]]; then
    ceiling_side "$set"
  fi
  [[ " $parts " == *" extract "* ]] || { rm -rf "$root/src" "$root/arc" "$root/out"; continue; }
  set_tools=("${tools[@]}")
  [ "$set" = 1x1GiB ] && set_tools+=(cp)
  base=""
  for tool in "${set_tools[@]}"; do
    say "$set: $tool"
    measure "$(command_for "$tool")"
    read -r median peak <"$root/result"
    [ -n "$base" ] || base=$median
    rows+=("$(awk -v s="$set" -v d="$dir_size" -v t="$tool" -v m="$median" -v b="$base" -v p="$peak" \
      'BEGIN { printf "| %s (directory %d B) | %s | %.3f | %.2f | %.1f |", s, d, t, m, m / b, p / 1024 }')")
  done
  rm -rf "$root/src" "$root/arc" "$root/out"
done

if [[ " $parts " == *" read "* ]]; then
  read_many
fi

echo "# Extraction benchmark"
echo
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo), Linux $(uname -r), on tmpfs (/dev/shm)."
echo "Median of $runs runs after one warm-up (hyperfine); peak resident memory from GNU time (%M)."
if [ ${#rows[@]} -ne 0 ]; then
  echo "Ratio: the tool's median over unzrq's on the same set. Standard output goes to /dev/null."
  echo
  echo "| set | tool | median (s) | ratio to unzrq | peak RSS (MiB) |"
  echo "|---|---|---:|---:|---:|"
  printf '%s\n' "${rows[@]}"
  echo
fi
if [ ${#read_rows[@]} -ne 0 ]; then
  echo "## zrq's read side"
  echo
  echo "Listings (zrq list, tar -tf, bsdtar -tf, unzip -l, 7z l) and zrq check write to /dev/null;"
  echo "zrq cat writes the 1 GiB member to a file, as cp copies it. Ratio: to the command named."
  echo
  echo "| set | command | median (s) | ratio | peak RSS (MiB) |"
  echo "|---|---|---:|---:|---:|"
  printf '%s\n' "${read_rows[@]}"
  echo
fi
if [ ${#create_rows[@]} -ne 0 ]; then
  echo "## zrq create and extract"
  echo
  echo "Creation runs in the set's folder and writes into another; extraction into an empty one."
  echo "Ratio: to cp for the single file, GNU tar -cf for creation (GNU tar -cf - for creation"
  echo "into a pipe) and unzrq for extraction."
  echo
  echo "| set | tool | median (s) | ratio | peak RSS (MiB) |"
  echo "|---|---|---:|---:|---:|"
  printf '%s\n' "${create_rows[@]}"
  echo
fi
if [ ${#pipe_rows[@]} -ne 0 ]; then
  echo "## Pipes"
  echo
  echo "Each line one shell pipeline, run in the set's folder (creation) or into an empty one."
  echo
  echo "| set | pipeline | median (s) | ratio | peak RSS (MiB) |"
  echo "|---|---|---:|---:|---:|"
  printf '%s\n' "${pipe_rows[@]}"
  echo
fi
if [ ${#jobs_rows[@]} -ne 0 ]; then
  echo "## zrq extract -j N"
  echo
  echo "Into an empty folder on tmpfs (/dev/shm) and on ext4 (/var/tmp, the root file system);"
  echo "the archives lie on tmpfs. Ratio: to the command named."
  echo
  echo "| file system | set | command | median (s) | ratio | peak RSS (MiB) |"
  echo "|---|---|---|---:|---:|---:|"
  printf '%s\n' "${jobs_rows[@]}"
  echo
fi
if [ ${#ceiling_rows[@]} -ne 0 ]; then
  echo "## Creating files in one folder: the ceiling"
  echo
  echo "The set's files made in an empty folder on tmpfs (/dev/shm) and on ext4 (/var/tmp) by"
  echo "bench/create_ceiling.c, which reads no archive: open, write, close in N threads; mknodat"
  echo "in N threads; one thread keeping DEPTH files in flight through io_uring (\`uring DEPTH"
  echo "WORKERS\`: its io-wq capped at WORKERS threads). Beside them unzrq and zrq extract of the"
  echo "set's archive (on tmpfs). Ratios: to create_ceiling threads 1 and to unzrq."
  echo
  echo "| file system | set | command | median (s) | to threads 1 | to unzrq | peak RSS (MiB) |"
  echo "|---|---|---|---:|---:|---:|---:|"
  printf '%s\n' "${ceiling_rows[@]}"
  echo
fi
if [ ${#name_rows[@]} -ne 0 ]; then
  echo "## Crafted names"
  echo
  echo "2^15 empty members with 240-byte names that share one std::hash, beside random names of"
  echo "the same size (bench/crafted_names.py); zrq cat asks for a name that no member has."
  echo "Ratio: crafted over random."
  echo
  echo "| command | names | median (s) | ratio | peak RSS (MiB) |"
  echo "|---|---|---:|---:|---:|"
  printf '%s\n' "${name_rows[@]}"
  echo
fi
if [ ${#update_rows[@]} -ne 0 ]; then
  echo "## Patterns, add, delete, test and diff"
  echo
  echo "Each beside what it is measured by; add and delete work on a fresh copy each run."
  echo
  echo "| what | command | median (s) | ratio | peak RSS (MiB) |"
  echo "|---|---|---:|---:|---:|"
  printf '%s\n' "${update_rows[@]}"
  echo
fi
if [ ${#python_rows[@]} -ne 0 ]; then
  echo "## Python package"
  echo
  echo "In one python3 process, each run from a fresh open; a member list as zipfile's list of"
  echo "ZipInfo, the bytes of the 1 GiB member as those of a file. Ratio: to the line above."
  echo
  echo "| set | call | median (s) | ratio | target |"
  echo "|---|---|---:|---:|---|"
  printf '%s\n' "${python_rows[@]}"
  echo
fi
echo "Tools: $(tar --version | head -1); $(bsdtar --version); $(unzip -v | head -1 | cut -d' ' -f1-2);"
echo "$(cpio --version | head -1); $(7z | sed -n 2p | cut -d' ' -f1-3); $(cp --version | head -1)."
