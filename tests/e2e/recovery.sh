#!/usr/bin/env bash
# What a drive shows is what its file holds, with the real binary: the
# source is the diskette loaded last; what a killed run left is taken up or
# removed by the next; a file-size limit fails a copy, not the program; a
# destination of a 250-character name takes a copy; Retain saves through a
# link of the user's own and keeps the file's permissions.
source "$(dirname "$0")/lib.sh"
require_programs cmp

SAMPLES=${2:?usage: $0 path/to/vantrel path/to/samples}
cd "$WORKDIR"

# Load A: and wait for the panel of what it loaded.
load_a() {
  send c 1
  wait_for "Abbreviated Directory" 30
}
status_line() { screen_text | sed -n 26p; }
# The drives the status line calls the source, e.g. "a.img".
sources() { status_line | grep -oE '[^ ]+ \[[^]]*src' | cut -d' ' -f1 || true; }
# After "B Copy B:": the copy is done when the Copy pull-down, hidden
# while it runs, is back.
copy_b() {
  send b
  wait_gone "B Copy B:" 10
  wait_for "B Copy B:" 30
  lacks "Copy Error" || fail "the copy failed"
}

# Load B:, then Load A:: A's diskette is the source, and a copy to B: goes
# onto B's diskette.
cp "$SAMPLES/sample-360k.img" a.img
cp "$SAMPLES/sample-320k.img" b.img
start "$VANTREL -a a.img -b b.img"
past_title
send c 2
wait_for "SAMPLE 320K" 30
wait_until "B: as the source" 10 test "$(sources)" = b.img
send 1
wait_for "SAMPLE 360K" 30
wait_until "A: alone as the source" 10 test "$(sources)" = a.img
copy_b
quit_program
cmp -s b.img "$SAMPLES/sample-360k.img" || fail "b.img is not a copy of a.img"
cmp -s a.img "$SAMPLES/sample-360k.img" || fail "a.img changed"

# An autoloader run killed (SIGKILL) while it writes its first copy leaves
# its claim, empty, and the copy in progress. The next run's first copy
# goes into that claim, and the copy in progress goes; after a normal quit
# no empty numbered file remains.
mkdir copies
restart_tmux
start "$VANTREL -a $SAMPLES/sample-360k.img:ro -b 'copies/c-%02d.img'"
past_title
load_a
send b
wait_until "a copy in progress" 30 sh -c 'ls -A copies | grep -q "^\.c-01\.img\.vantrel-"'
kill -KILL "$(program_pid)"
wait_for "EXIT=137"
[ -f copies/c-01.img ] && [ ! -s copies/c-01.img ] || fail "no empty claim left: $(ls -Al copies)"
restart_tmux
start "$VANTREL -a $SAMPLES/sample-360k.img:ro -b 'copies/c-%02d.img'"
past_title
load_a
wait_for "c-01.img [auto 1, blank]"
copy_b
wait_for "c-02.img [auto 2, blank]"
[ "$(ls -A copies | tr '\n' ' ')" = "c-01.img c-02.img " ] || fail "copies/ holds: $(ls -A copies)"
quit_program
[ "$(ls -A copies | tr '\n' ' ')" = "c-01.img " ] || fail "after quitting, copies/ holds: $(ls -A copies)"
cmp -s copies/c-01.img "$SAMPLES/sample-360k.img" || fail "c-01.img is not the copy"

# With the Copy pull-down open, "B Copy B:" onto old.img fails in "Copy
# Error"; once the drive's motor stops (two seconds) no temporary is left,
# and Load B: finds the old diskette: the 160K sample.
failed_copy_leaves_old_img() {
  send b
  wait_for "Copy Error" 30
  sleep 3
  [ -z "$(ls -A | grep vantrel-)" ] || fail "a temporary is left: $(ls -A)"
  send Enter
  wait_gone "Copy Error"
  wait_for "B Copy B:"
  send 2
  wait_for "SAMPLE 160K" 30
}

# Under a file-size limit (ulimit -f 200, 200 KB) a 360K copy fails with
# Copy Error and the program goes on; the old file stays as it was.
cp "$SAMPLES/sample-160k.img" old.img
touch -d '2020-01-01 12:00' old.img
restart_tmux
start "ulimit -f 200; $VANTREL -a $SAMPLES/sample-360k.img:ro -b old.img"
past_title
load_a
failed_copy_leaves_old_img
quit_program
cmp -s old.img "$SAMPLES/sample-160k.img" || fail "old.img changed"
[ "$(stat -c %Y old.img)" = "$(date -d '2020-01-01 12:00' +%s)" ] || fail "old.img was touched"

# A copy that fails on cylinder 20 leaves the same: old.img unchanged, its
# temporary gone while the box is up, the old diskette in B:.
restart_tmux
start "$VANTREL -a $SAMPLES/sample-360k.img:ro -b old.img --fault b:20:0:write"
past_title
load_a
failed_copy_leaves_old_img
quit_program
cmp -s old.img "$SAMPLES/sample-160k.img" || fail "old.img changed"

# A destination of a 250-character name takes a copy.
long=$(head -c 246 /dev/zero | tr '\0' L).img
restart_tmux
start "$VANTREL -a $SAMPLES/sample-360k.img:ro -b $long"
past_title
load_a
copy_b
quit_program
cmp -s "$long" "$SAMPLES/sample-360k.img" || fail "the 250-character name holds no copy"
[ -z "$(ls -A | grep vantrel-)" ] || fail "a temporary is left: $(ls -A)"

# VNTL.CNF a link to dots/vantrel.cnf (mode 0600, sound on): the sound is
# switched off and Retain saves. The link stays, the file it leads to holds
# the new 74 bytes, its mode is still 0600.
link_config_file
restart_tmux
start "$VANTREL"
past_title
retain_without_sound
wait_gone "Configuration file?"
quit_program
[ "$(readlink VNTL.CNF)" = dots/vantrel.cnf ] || fail "VNTL.CNF is no longer the link"
[ "$(stat -c '%s %a' dots/vantrel.cnf)" = "74 600" ] ||
  fail "dots/vantrel.cnf: $(stat -c '%s bytes, mode %a' dots/vantrel.cnf)"
[ "$(head -c 11 dots/vantrel.cnf | tail -c 1)" = N ] || fail "the sound setting was not saved"
[ "$(ls -A dots)" = vantrel.cnf ] || fail "dots/ holds: $(ls -A dots)"

# A configuration file name of 80 characters is refused before the screen.
name80=$(head -c 76 /dev/zero | tr '\0' c).cnf
status=0
"$VANTREL" "$name80" </dev/null >out.txt 2>err.txt || status=$?
[ $status = 2 ] || fail "an 80-character configuration file name: status $status"
grep -qx "vantrel: configuration file $name80: the name may be at most 79 characters long" err.txt ||
  fail "an 80-character configuration file name: $(cat err.txt)"
echo "PASS"
