#!/usr/bin/env bash
# A load and a copy of a 360K image at each drive speed beside the drive
# model's figures; one load and ten verified copies against ten dd conv=fsync.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_copy_speed >/dev/null
for run in 1 2 3; do "$build/bench/bench_copy_speed" "$@"; done
