#!/usr/bin/env bash
# The duplicator as a person uses it: load a sample diskette from A:, copy it
# five times to numbered blanks in B:, and the ways a load or a copy fails.
source "$(dirname "$0")/lib.sh"
require_programs fsck.fat mdir

SAMPLES=${2:?usage: $0 path/to/vantrel path/to/samples}
cd "$WORKDIR"
mkdir copies

# The typical road.
start "$VANTREL -a $SAMPLES/sample-360k.img:ro -b 'copies/copy-%02d.img'"
past_title
send c
wait_for "1 Load A:"
send 1
wait_for "SAMPLE 360K   REPORT.TXT     SUBDIR<D>      DATA.OLD<D>    README"
# Once a copy is complete, the status line names the next blank; the copy
# is done when the Copy pull-down, hidden meanwhile, is back.
for n in 1 2 3 4 5; do
  status_line | grep -qF "B: copy-0$n.img [auto $n, blank]" || fail "copy $n: no blank named"
  send b
  wait_for "B: copy-0$((n + 1)).img [auto $((n + 1)), blank]" 20
  wait_for "B Copy B:" 20
done
quit_program
for n in 1 2 3 4 5; do
  cmp -s "copies/copy-0$n.img" "$SAMPLES/sample-360k.img" || fail "copy $n differs from the source"
done
[ ! -e copies/copy-06.img ] || fail "a sixth copy appeared"
fsck.fat -n copies/copy-03.img >/dev/null || fail "fsck.fat refuses a copy"
MTOOLS_SKIP_CHECK=1 mdir -i copies/copy-05.img :: | grep -q "REPORT   TXT" || fail "mdir lists no REPORT.TXT"

# The README's workflow, at the default speed and with instant drives: after
# Load A: the status line names the master and the first blank in full.
for speed in fast instant; do
  mkdir -p "$speed/copies"
  cp "$SAMPLES/sample-360k.img" "$speed/master.img"
  restart_tmux
  start "cd $speed && $VANTREL --drive-speed $speed -a master.img:ro -b 'copies/copy-%02d.img'"
  past_title
  send c 1
  wait_for "SAMPLE 360K   REPORT.TXT" 20
  wait_for "A: master.img [src, ro]   B: copy-01.img [auto 1, blank]"
  if [ $speed = instant ]; then
    status_line | grep -q "instant drives *$" || fail "instant drives are not named"
  fi
  quit_program
done

# A write-protected destination: the copy fails with code 1, the file stays as it was.
cp "$SAMPLES/sample-160k.img" protected.img
restart_tmux
start "$VANTREL -a $SAMPLES/sample-360k.img:ro -b protected.img:ro"
past_title
send c 1
wait_for "Abbreviated Directory"
send b
wait_for "Error code (F1 for help): 1 " 30
send Enter
wait_gone "Copy Error"
wait_for "B Copy B:"
quit_program
cmp -s protected.img "$SAMPLES/sample-160k.img" || fail "the write-protected image changed"

# A bad track on the source: "Read Error", and the panel goes.
restart_tmux
start "$VANTREL -a $SAMPLES/sample-360k.img:ro --fault a:7:1:read"
past_title
load_a_fails
screen_text | grep -q "Abbreviated Directory" && fail "the panel stayed after a failed load"

# An empty drive: the question comes back as long as the answer is Y.
send 2
wait_for "Error reading drive B:  Try again (Y/N)?"
send y
wait_gone "Error reading drive B:"
wait_for "Error reading drive B:  Try again (Y/N)?"
send n
wait_for "Read Error"
send Enter
wait_gone "Read Error"
wait_for "1 Load A:"

# A 1.2M diskette is recognised and refused.
truncate -s 1228800 big.img
printf '\xeb\x3c\x90' | dd of=big.img conv=notrunc status=none
printf '\xf9\xff\xff' | dd of=big.img bs=1 seek=512 conv=notrunc status=none
quit_program
restart_tmux
start "$VANTREL -a big.img:ro"
past_title
send c 1
wait_for "Read Error" 30
send Enter
wait_gone "Read Error"
wait_for "1 Load A:"
quit_program
echo "PASS"
