#!/usr/bin/env bash
# Builds unzrq and unpacks the bundled example archive into a fresh folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DBUILD_TESTING=OFF >/dev/null
cmake --build "$root/build"
out="$(mktemp -d)"
cd "$out"
"$root/build/unzrq" "$root/examples/hello.zrq"
echo "-- unpacked into $out:"
ls -l "$out"
