#!/usr/bin/env bash
# Times what a program linked against libzrq does beside zrq doing the same, on tmpfs: a
# walk of 1,000,000 entries through zrq_entries beside `zrq list >/dev/null`, and
# zrq_copy_to_fd of a 1 GiB member beside cp of the same bytes. Prints one Markdown table.
# Usage: bench/library.sh [RUNS]   (5 by default). Not part of the test suite.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
build="$repo/build-bench"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target zrq library_walk library_copy >/dev/null
root=$(mktemp -d /dev/shm/unzrq-library-XXXXXX)
trap 'rm -rf "$root"' EXIT

# 1,000,000 empty members, written straight in the format: no files need exist.
python3 - "$root/million.zrq" <<'PY'
import struct, sys
directory = b"".join(b"member-%07d\0" % i + struct.pack("<I", 0) for i in range(1000000))
with open(sys.argv[1], "wb") as out:
    out.write(b"VXBG" + struct.pack("<I", len(directory)) + directory)
PY
mkdir "$root/src" && head -c 1G /dev/urandom >"$root/src/member.bin"
(cd "$root/src" && "$build/zrq" create "$root/big.zrq" member.bin)

median() {  # command -> its median in seconds
  hyperfine -w 1 -r "$runs" --export-csv "$root/time.csv" --style none "$1" >/dev/null
  awk -F, 'NR == 2 { print $4 }' "$root/time.csv"
}
row() {  # name, median, yardstick's name, its median
  awk -v t="$1" -v m="$2" -v r="$3" -v b="$4" 'BEGIN { printf "| %s | %.4f | %.2f (to %s) |\n", t, m, m / b, r }'
}
list=$(median "$build/zrq list $root/million.zrq >/dev/null")
walk=$(median "$build/bench/library_walk $root/million.zrq >/dev/null")
cp_time=$(median "cp $root/src/member.bin $root/copy.bin")
copy=$(median "$build/bench/library_copy $root/big.zrq member.bin $root/copy.bin")
echo "| what | median (s) | ratio |"
echo "|---|---:|---:|"
row "zrq list, 1,000,000 members" "$list" "zrq list" "$list"
row "zrq_entries walk, 1,000,000 members" "$walk" "zrq list" "$list"
row "cp, 1 GiB" "$cp_time" "cp" "$cp_time"
row "zrq_copy_to_fd, 1 GiB member" "$copy" "cp" "$cp_time"
