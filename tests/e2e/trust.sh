#!/usr/bin/env bash
# What a copy promises, with the real binary: a copy stopped half way
# leaves nothing under its name and an old image as it was; two Vantrels
# share one autoloader folder; the master just loaded is never written
# over; an image changed on the host is loaded as it is now.
source "$(dirname "$0")/lib.sh"

SAMPLES=${2:?usage: $0 path/to/vantrel path/to/samples}
cd "$WORKDIR"
export MTOOLS_SKIP_CHECK=1

# Load A: and wait for the panel of what it loaded. (A command hides its
# pull-down while it runs: a wait for the pull-down is a wait for the end.)
load_a() {
  send c 1
  wait_for "Abbreviated Directory" 30
}

# SIGTERM while a copy is under way: it has failed at cylinder 20 and the
# Copy Error box waits, the copy in progress still in its temporary file.
mkdir copies
cp "$SAMPLES/sample-160k.img" old.img
touch -d '2020-01-01 12:00' old.img
for destination in "copies/copy-%02d.img" old.img; do
  restart_tmux
  start "$VANTREL -a $SAMPLES/sample-360k.img:ro -b '$destination' --fault b:20:0:write"
  past_title
  load_a
  send b
  wait_for "Copy Error" 30
  if [ "$destination" = old.img ]; then
    ls -A | grep -q '^\.old\.img\.vantrel-' || fail "no copy in progress beside old.img"
  else
    ls -A copies | grep -q '^\.copy-01\.img\.vantrel-' || fail "no copy in progress"
    [ -f copies/copy-01.img ] && [ ! -s copies/copy-01.img ] || fail "number 1 is not claimed"
  fi
  kill -TERM "$(program_pid)"
  expect_exit 143
done
[ -z "$(ls -A copies)" ] || fail "left in copies/: $(ls -A copies)"
cmp -s old.img "$SAMPLES/sample-160k.img" || fail "old.img changed"
[ "$(stat -c %Y old.img)" = "$(date -d '2020-01-01 12:00' +%s)" ] || fail "old.img was touched"
[ -z "$(ls -A | grep vantrel-)" ] || fail "a temporary file is left: $(ls -A)"

# Two Vantrels, two copies each, one autoloader folder.
mkdir shared
restart_tmux
first=$SOCKET
start "$VANTREL -a $SAMPLES/sample-360k.img:ro -b 'shared/copy-%02d.img'"
past_title
SOCKET="$SOCKET-next"
second=$SOCKET
start "$VANTREL -a $SAMPLES/sample-320k.img:ro -b 'shared/copy-%02d.img'"
past_title
for s in "$first" "$second"; do SOCKET=$s; load_a; done
SOCKET=$first;  send b; wait_for "copy-03.img [auto 3, blank]" 30; wait_for "B Copy B:"
SOCKET=$second; send b; wait_for "copy-04.img [auto 4, blank]" 30; wait_for "B Copy B:"
SOCKET=$first;  send b; wait_for "copy-05.img [auto 5, blank]" 30; wait_for "B Copy B:"
SOCKET=$second; send b; wait_for "copy-06.img [auto 6, blank]" 30; wait_for "B Copy B:"
for s in "$first" "$second"; do SOCKET=$s; quit_program; done
[ "$(ls -A shared | tr '\n' ' ')" = "copy-01.img copy-02.img copy-03.img copy-04.img " ] ||
  fail "shared/ holds: $(ls -A shared)"
for n in 1 3; do cmp -s "shared/copy-0$n.img" "$SAMPLES/sample-360k.img" || fail "copy $n"; done
for n in 2 4; do cmp -s "shared/copy-0$n.img" "$SAMPLES/sample-320k.img" || fail "copy $n"; done

# Load A: and copy to A: without changing the diskette: Copy Error code 1,
# the master untouched.
cp "$SAMPLES/sample-360k.img" master.img
touch -d '2020-01-01 12:00' master.img
restart_tmux
start "$VANTREL -a master.img"
past_title
load_a
wait_for "master.img [raw, src, ro]"
send a
wait_for "Error code (F1 for help): 1 " 30
send Enter
wait_gone "Copy Error"
wait_for "A Copy A:"
quit_program
cmp -s master.img "$SAMPLES/sample-360k.img" || fail "the master changed"
[ "$(stat -c %Y master.img)" = "$(date -d '2020-01-01 12:00' +%s)" ] || fail "the master was touched"

# An image changed by mcopy while Vantrel runs is loaded as it is now.
cp "$SAMPLES/sample-360k.img" living.img
touch -d '2020-01-01 12:00' living.img
mkdir living
restart_tmux
start "$VANTREL -a living.img:ro -b 'living/c-%d.img'"
past_title
load_a
send b
wait_for "c-2.img [raw, auto 2, blank]" 30; wait_for "B Copy B:"
echo "added later" > later.txt
mcopy -i living.img later.txt ::LATER.TXT
load_a
send b
wait_for "c-3.img [raw, auto 3, blank]" 30; wait_for "B Copy B:"
quit_program
cmp -s living/c-1.img "$SAMPLES/sample-360k.img" || fail "the first copy is not the old image"
cmp -s living/c-2.img living.img || fail "the second copy is not the changed image"
mdir -i living/c-2.img :: | grep -q "LATER    TXT" || fail "the copy lacks the file mcopy added"
echo "PASS"
