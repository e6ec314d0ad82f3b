#!/usr/bin/env bash
# realdrive.sh FLOPPY-TOOL VANTREL SAMPLES-DIR CACHE-DIR
#
# Real diskette drives through the block-device medium, on the kernel's own
# diskette driver as Debian builds it (no FDRAWCMD), in an emulated PC
# (guest.sh) whose two drives hold image files; the sample diskettes are
# the masters. The host judges: the image files after the run, and QEMU's
# trace of the commands the controller was given.
#   - a 360K master copies to B: and reads back equal, the image file of B:
#     equal to the master byte for byte; each track written is read back at
#     the controller before the next is written (the verify reads the
#     diskette); a write-protected drive refuses a copy with 03h, with and
#     without formatting; a diskette put in or taken out is seen as a
#     change (06h away from cylinder 0), after which the drive reads the
#     new one, or is empty (80h); FDRAWCMD is missing, and found in a
#     driver built with it; a 1.2 MB drive steps twice a cylinder at
#     300 kbps;
#   - a 320K master copies to B: with every track formatted through the
#     driver first: each of B:'s 80 tracks is formatted, written and read
#     back, in that order, and holds the master's sectors;
#   - a single-sided 160K master reads back whole; an empty drive refuses a
#     copy with 80h; vantrel runs in the guest, its data files beside it;
#   - vantrel itself, in batch runs: a 360K master copied from drive to
#     drive, verified against the master by --verify, B:'s image file equal
#     to the master; the same with forced formatting (the configuration's
#     setting), every track of B: formatted through the driver; and onto a
#     write-protected diskette, a failed copy with the code the program
#     gives for one.
# Anything that keeps it from running (no QEMU, no kernel) fails it.
set -euo pipefail
tool=$(readlink -f "${1:?usage: $0 FLOPPY-TOOL VANTREL SAMPLES-DIR CACHE-DIR}")
vantrel=$(readlink -f "${2:?}")
samples=$(readlink -f "${3:?}")
cache=${4:?}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

# guest A-DRIVE B-DRIVE COMMAND: runs COMMAND in the guest with the tool as
# $T, its output in $work/output; the harness failing fails the test.
guest() {
  local status=0 file data=()
  for file in "$work"/data/*; do data+=(--data "$file"); done
  SECONDS=0
  bash "$here/guest.sh" --cache "$cache" --program "$tool" --program "$vantrel" \
    --fdc-log "$work/fdc.log" "${data[@]}" "$1" "$2" "T=$tool V=$vantrel; $3" \
    >"$work/output" 2>&1 || status=$?
  echo "guest: $SECONDS s"
  cat "$work/output"
  [ "$status" = 0 ] || fail "the guest did not run (status $status)"
}

# expect STEP STATUS: the guest's command printed "STEP=STATUS".
expect() {
  grep -qx "$1=$2" "$work/output" || fail "$1: expected status $2, the guest says: $(grep "^$1=" "$work/output")"
}

# commands KIND UNIT: the controller's commands of KIND for UNIT, as
# "CYLINDER HEAD", in the order given.
commands() {
  awk -f "$here/fdc_commands.awk" "$work/fdc.log" | awk -v k="$1" -v u="$2" '$1 == k && $2 == u { print $3, $4 }'
}

# every_track CYLINDERS HEADS: each track once, in order.
every_track() {
  local c h
  for ((c = 0; c < $1; c++)); do for ((h = 0; h < $2; h++)); do echo "$c $h"; done; done
}

# written_then_read UNIT [format]: the first commands for UNIT (formatted,)
# wrote and read back each track before the next was touched.
written_then_read() {
  local expected order c h
  expected=$(every_track 40 2 | while read -r c h; do
               [ "${2:-}" != format ] || echo "format $c $h"
               echo "write $c $h"
               echo "read $c $h"
             done)
  order=$(awk -f "$here/fdc_commands.awk" "$work/fdc.log" |
            awk -v u="$1" '$2 == u && $1 != "seek" { print $1, $3, $4 }' | head -n "$(wc -l <<<"$expected")")
  [ "$order" = "$expected" ] ||
    fail "unit $1 was not given each track's commands in order; first difference: $(diff <(echo "$expected") <(echo "$order") | sed -n 2p)"
}

# The guest's data files: the master, maybe another diskette for a change;
# and a destination full of noise: nothing of the master there.
mkdir data
master() { rm -f data/*; cp "$samples/sample-$1.img" data/master.img; }
noise() { head -c 368640 /dev/urandom >"$1"; }

# 1. 360K: copy and verify, write protection, changes of diskette, the
# FDRAWCMD probe.
master 360k
cp "$samples/sample-180k.img" data/other.img
noise b.img
guest data/master.img:ro b.img '
  $T probe /dev/fd0
  $T copy /dev/fd0 /dev/fd1; echo copy=$?
  $T read /dev/fd1 /tmp/b.img; echo read=$?
  cmp /tmp/b.img master.img; echo compare=$?
  $T copy /dev/fd1 /dev/fd0; echo protected=$?
  $T copy /dev/fd1 /dev/fd0 --format; echo protected_format=$?
  $T change /dev/fd1 "guest: change b other.img:ro"; echo change=$?
  $T read /dev/fd1 /tmp/other.img; echo read_other=$?
  cmp /tmp/other.img other.img; echo compare_other=$?
  $T change /dev/fd1 "guest: change b empty"; echo eject=$?
  rmmod floppy && eval insmod /lib/floppy/rawcmd/floppy.ko "$FLOPPY_OPTIONS"
  echo "with it: $($T probe /dev/fd0)"
  rmmod floppy && eval insmod /lib/floppy/stock/floppy.ko \
    "$(echo "$FLOPPY_OPTIONS" | sed "s/0,1,cmos/0,2,cmos/; s/rate_250_as_300=[0-9]*/rate_250_as_300=0/")"
  $T cylinder /dev/fd0 1 /tmp/cylinder; echo cylinder=$?
  dd if=master.img bs=9216 skip=1 count=1 2>/dev/null | cmp - /tmp/cylinder; echo compare_cylinder=$?'
grep -qx "FDRAWCMD: missing" output || fail "the stock driver's FDRAWCMD was not found missing"
grep -qx "with it: FDRAWCMD: available" output || fail "a driver with FDRAWCMD was not found to have it"
# A: declared a 1.2 MB drive, without the switch to 300 kbps: cylinder 1
# is read at 300 kbps (QEMU serves the image at no other rate) from track
# 2. (QEMU reads the cylinder the command names wherever the head is, and
# refuses steps past track 40, so only the first cylinders can be read.)
expect cylinder 0
expect compare_cylinder 0
[ "$(awk -f "$here/fdc_commands.awk" fdc.log | awk '$2 == 0 && ($1 == "seek" || $1 == "read")' | tail -2 | paste -sd,)" \
  = "seek 0 2,read 0 1 0" ] || fail "cylinder 1 of a 1.2 MB drive was not read from track 2"
expect copy 0
expect read 0
expect compare 0
expect protected 3
expect protected_format 3
expect change 0
grep -qx "after the change: cylinder 1 06h, cylinder 0 00h, write-protected" output ||
  fail "a write-protected diskette put into B: was not seen as a change"
expect read_other 0
expect compare_other 0
expect eject 0
grep -qx "after the change: cylinder 1 06h, cylinder 0 80h, write-protected" output ||
  fail "a diskette taken out of B: was not seen as a change to an empty drive"
cmp data/master.img b.img || fail "B:'s image file is not the master"
written_then_read 1
# The write reached the controller, which refused it; the format did not
# get that far.
[ -n "$(commands write 0)" ] || fail "no write reached the write-protected A:"
[ -z "$(commands format 0)" ] || fail "the write-protected A: was given a format"

# 2. 320K onto a 360K diskette, every track formatted first.
master 320k
noise b.img
guest data/master.img:ro b.img '
  $T read /dev/fd0 /tmp/a.img; echo read=$?
  cmp /tmp/a.img master.img; echo compare=$?
  $T copy /dev/fd0 /dev/fd1 --format; echo copy=$?'
expect read 0
expect compare 0
expect copy 0
written_then_read 1 format
[ "$(commands format 1 | wc -l)" = 80 ] || fail "B: was not formatted track by track"
awk -f "$here/fdc_commands.awk" fdc.log | awk '$1 == "format" && ($5 != 9 || $6 != 2 || $7 != 246) { bad = 1 } END { exit bad }' ||
  fail "a track was formatted otherwise than with nine 512-byte sectors filled with F6h"
# A raw image of B:'s eight sectors a track.
for ((track = 0; track < 80; track++)); do
  dd if=b.img bs=512 skip=$((track * 9)) count=8 status=none
done >b-320k.img
cmp data/master.img b-320k.img || fail "B: does not hold the 320K master's sectors"

# 3. Single-sided 160K, and an empty drive; vantrel as the host has it.
master 160k
guest data/master.img:ro empty '
  echo "version: $($V --version)"
  echo "data: $(cd "$(dirname "$V")/share" && find . -type f | sort | md5sum)"
  $T read /dev/fd0 /tmp/a.img; echo read=$?
  cmp /tmp/a.img master.img; echo compare=$?
  $T copy /dev/fd0 /dev/fd1; echo empty=$?
  $T copy /dev/fd0 /dev/fd1 --format; echo empty_format=$?'
expect read 0
expect compare 0
expect empty 128
expect empty_format 128
grep -qx "version: $("$vantrel" --version)" output || fail "vantrel does not run in the guest"
grep -qx "data: $(cd "$(dirname "$vantrel")/share" && find . -type f | sort | md5sum)" output ||
  fail "vantrel's data files did not reach the guest"

# 4. vantrel's own batch runs from drive to drive.
master 360k
cp "$samples/sample-180k.img" data/other.img
# The configuration file with forced formatting on: the colour defaults.
{ printf '\000\003\000\004\001\016\003\000\004\000Y'; head -c 61 /dev/zero; printf '\001\000'; } \
  >data/format.cnf
[ "$(stat -c %s data/format.cnf)" = 74 ] || fail "the configuration file is not 74 bytes"
noise b.img
guest data/master.img:ro b.img '
  $V --batch 1 -a /dev/fd0 -b /dev/fd1; echo batch=$?
  $V --verify master.img /dev/fd1; echo verify=$?
  $V --batch 1 -a /dev/fd0 -b /dev/fd1 format.cnf; echo batch_format=$?
  $V --verify /dev/fd0 master.img; echo verify_a=$?
  $T change /dev/fd1 "guest: change b other.img:ro"; echo change=$?
  $V --batch 1 -a /dev/fd0 -b /dev/fd1; echo batch_protected=$?'
expect batch 0
expect verify 0
grep -q "^/dev/fd1: identical$" output || fail "--verify did not find B: identical to the master"
expect batch_format 0
expect verify_a 0
grep -q "^master.img: identical$" output || fail "--verify did not find the master identical to A:"
expect change 0
expect batch_protected 1
grep -q "copy 1 of 1: /dev/fd1 failed: code 1 " output ||
  fail "a copy onto a write-protected diskette did not fail with the program's code 1"
cmp data/master.img b.img || fail "B:'s image file is not the master after vantrel's copies"
# The forced formatting: B:'s 80 tracks formatted, each once, in the second run only.
[ "$(commands format 1 | wc -l)" = 80 ] || fail "vantrel did not format B:'s 80 tracks ($(commands format 1 | wc -l))"
[ "$(commands format 1 | sort -u | wc -l)" = 80 ] || fail "vantrel formatted some of B:'s tracks twice"
echo "PASS"
