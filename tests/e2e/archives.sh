#!/usr/bin/env bash
# Archive images through the real binary, with libdsk's own utilities as the
# judges: an IMD, TD0 or CQM image that dsktrans makes of a sample diskette
# loads, lists and maps as the raw sample does, and copies to a raw image
# equal to it; copies written as IMD, one by one or from an autoloader,
# read back through dsktrans as the sample and pass dskid as IMD files; a
# fault fails the load of an archive as it fails that of a raw image.
source "$(dirname "$0")/lib.sh"
require_programs dsktrans dskid

SAMPLES=${2:?usage: $0 path/to/vantrel path/to/samples}
cd "$WORKDIR"
mkdir copies

# The geometry dskid reports of each sample size: cylinders, heads, sectors.
declare -A GEOMETRY=([360k]="40,2,9" [320k]="40,2,8" [160k]="40,1,8")

# convert INPUT-TYPE INPUT OUTPUT-TYPE OUTPUT: dsktrans, its progress unseen.
convert() {
  dsktrans -itype "$1" "$2" -otype "$3" "$4" >/dev/null 2>&1 || fail "dsktrans cannot turn $2 into $4"
}

# expect_imd FILE SIZE: FILE is an IMD image of the sample of SIZE.
expect_imd() {
  local geometry
  convert imd "$1" raw "$1.img"
  cmp -s "$1.img" "$SAMPLES/sample-$2.img" || fail "$1 does not hold the $2 sample"
  geometry=$(dskid "$1" 2>/dev/null | sed -n 's/^ *\(Driver\|Cylinders\|Heads\|Sectors\): *//p' | paste -sd,)
  [ "$geometry" = "IMD file driver,${GEOMETRY[$2]}" ] || fail "dskid finds $1 to be: $geometry"
}

# copy_to_b FILE: with the Copy pull-down open, a copy to B: that is saved
# as FILE (which is there, empty, from the start when an autoloader claims
# it); the pull-down, hidden meanwhile, is back once it ends.
copy_to_b() {
  send b
  wait_until "a copy in $1" 20 test -s "$1"
  wait_for "B Copy B:"
}

# keep_screen FILE KEY TITLE: KEY opens the window TITLE; its screen, but
# for the status line, goes to FILE, and a key closes it again.
keep_screen() {
  send "$2"
  wait_for "$3" 20
  wait_for "Press any key to continue."
  screen_text | head -25 >"$1"
  send Enter
  wait_gone "$3"
}

# pass SOURCE DESTINATION NAME: with the Copy pull-down open, loads SOURCE
# from A:, keeps the screens of the Directory and of Map A: in
# NAME.directory and NAME.map, and copies SOURCE to the new DESTINATION.
pass() {
  insert a "$1"
  insert b "$2"
  send 1
  keep_screen "$3.directory" d "In-Memory Directory"
  copy_to_b "$2"
  send Escape
  wait_gone "1 Load A:"
  send u
  wait_for "1 Map A:"
  keep_screen "$3.map" 1 "Cluster Usage Map"
  send Escape
  wait_gone "1 Map A:"
  send c
  wait_for "1 Load A:"
}

# same_screens NAME REFERENCE: the screens kept by two passes agree.
same_screens() {
  local screen
  for screen in directory map; do
    diff "$2.$screen" "$1.$screen" >&2 || fail "the $screen of $1 differs from that of $2"
  done
}

for size in 360k 320k 160k; do convert raw "$SAMPLES/sample-$size.img" imd "s$size.imd"; done
convert raw "$SAMPLES/sample-360k.img" tele s360k.td0
convert raw "$SAMPLES/sample-360k.img" copyqm s360k.cqm

# Two copies of an IMD image from the command line to an autoloader of IMD
# blanks.
start "$VANTREL --drive-speed instant -a s360k.imd -b 'copies/c-%02d.imd'"
past_title
send c 1
wait_for "Abbreviated Directory"
copy_to_b copies/c-01.imd
copy_to_b copies/c-02.imd

# Each size: the raw sample gives the screens to match and is copied to an
# IMD image; the IMD image dsktrans made of it shows the same screens and is
# copied to another.
for size in 360k 320k 160k; do
  pass "$SAMPLES/sample-$size.img:ro" "raw-$size.imd" "raw-$size"
  pass "s$size.imd" "imd-$size.imd" "imd-$size"
  same_screens "imd-$size" "raw-$size"
done

# Each archive type, copied to a raw image.
for extension in imd td0 cqm; do
  pass "s360k.$extension" "from-$extension.img" "$extension"
  same_screens "$extension" raw-360k
done
quit_program

# A fault strikes an archive as it strikes a raw image: the load fails.
restart_tmux
start "$VANTREL --drive-speed instant -a s360k.imd --fault a:7:1:read"
past_title
load_a_fails
quit_program

for n in 1 2; do expect_imd "copies/c-0$n.imd" 360k; done
[ ! -e copies/c-03.imd ] || fail "a third copy appeared"
for size in 360k 320k 160k; do
  expect_imd "raw-$size.imd" "$size"
  expect_imd "imd-$size.imd" "$size"
done
for extension in imd td0 cqm; do
  cmp -s "from-$extension.img" "$SAMPLES/sample-360k.img" || fail "the copy of s360k.$extension differs from the sample"
done
echo "PASS"
