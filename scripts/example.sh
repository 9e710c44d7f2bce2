#!/usr/bin/env bash
# Builds unzrq and unpacks the bundled example archive into a fresh folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
# A build folder of its own, so that any build the user made in build/ stays as it is.
build="$root/build-example"
cmake -S "$root" -B "$build" -G Ninja -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build"
out="$(mktemp -d)"
cd "$out"
"$build/unzrq" "$root/examples/hello.zrq"
echo "-- unpacked into $out:"
ls -l "$out"
