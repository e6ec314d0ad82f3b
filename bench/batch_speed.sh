#!/usr/bin/env bash
# A batch run of the real binary, `--batch 10 --drive-speed instant` to raw
# images, beside ten `dd conv=fsync` of the same 360K image, timed in the
# same run, five runs: the program's own load and copies (every track
# written and verified, each copy synced, renamed into place and its folder
# synced) against the bare work of writing ten files (target: at most 1.5
# times); and the same batch run with a run log, whose records are each
# written and synced too.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target vantrel sample_diskettes >/dev/null
vantrel=$PWD/$build/vantrel
master=$PWD/$build/share/vantrel/samples/sample-360k.img

workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
cd "$workdir"
now() { date +%s.%N; }
for run in 1 2 3 4 5; do
  rm -rf copies logged dd run.log && mkdir copies logged dd
  start=$(now)
  "$vantrel" --batch 10 --drive-speed instant -a "$master:ro" -b 'copies/c-%02d.img' >/dev/null
  batch_end=$(now)
  for n in $(seq -w 1 10); do dd if="$master" of="dd/c-$n.img" bs=64k conv=fsync status=none; done
  dd_end=$(now)
  "$vantrel" --batch 10 --drive-speed instant --log run.log -a "$master:ro" -b 'logged/c-%02d.img' >/dev/null
  logged_end=$(now)
  awk -v s="$start" -v b="$batch_end" -v d="$dd_end" -v l="$logged_end" -v run="$run" 'BEGIN {
    printf "run %d: --batch 10 %.3f s, ten dd conv=fsync %.3f s: %.2f times (target: at most 1.5);", run, b - s, d - b, (b - s) / (d - b)
    printf " with --log %.3f s: %.2f times\n", l - d, (l - d) / (d - b) }'
done
