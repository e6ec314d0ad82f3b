#!/usr/bin/env bash
# Start-up refusals, before the screen starts: a diskette image of no known
# size and a diskette drive that cannot be opened are refused on standard
# error, and the program's own stop messages (DOS too old, too little
# memory) reach standard output as written, in a terminal as well as into a
# file.
source "$(dirname "$0")/lib.sh"

# run_redirected arguments...: runs the program with no terminal, its
# standard output and error in $WORKDIR/out and $WORKDIR/err; sets $status.
run_redirected() {
  status=0
  "$VANTREL" "$@" >"$WORKDIR/out" 2>"$WORKDIR/err" </dev/null || status=$?
}

# expect_file name expected: the file holds exactly `expected`.
expect_file() {
  cmp -s "$WORKDIR/$1" <(printf '%s' "$2") ||
    fail "$1 holds $(od -c "$WORKDIR/$1" | head -5), not $(printf '%q' "$2")"
}

head -c 1000 /dev/zero >"$WORKDIR/odd.img"
run_redirected -a "$WORKDIR/odd.img"
[ "$status" = 2 ] || fail "an odd image ended the program with status $status"
expect_file err "vantrel: drive A: $WORKDIR/odd.img is 1000 bytes long, not the size of a raw \
image of a 160K, 180K, 320K, 360K, 720K, 1.2M or 1.44M diskette"$'\n'
expect_file out ""

# So is a diskette drive that cannot be opened, with the host's reason.
run_redirected -a /dev/nonexistent-fd
[ "$status" = 2 ] || fail "a missing drive ended the program with status $status"
[ "$(wc -l <"$WORKDIR/err")" = 1 ] &&
  grep -q "^vantrel: drive A: /dev/nonexistent-fd cannot be used as a diskette drive: ." "$WORKDIR/err" ||
  fail "a missing drive is refused with: $(cat "$WORKDIR/err")"
expect_file out ""

run_redirected --dos-version 2.11
[ "$status" = 1 ] || fail "DOS 2.11 ended the program with status $status"
expect_file out $'\n\aVantrel requires DOS 3.0 or later for correct operation!\n\nStoping exection!\n'
expect_file err ""

run_redirected --free-kb 380
[ "$status" = 1 ] || fail "380K free ended the program with status $status"
expect_file out $'\n\aVantrel requires about 512K of free system memory for correct operation.
A 640K system with just DOS loaded is recommended.  You require another
20K of free RAM to run Vantrel.  This estimate may be off if your RAM
is fragmented.  Try rebooting your computer and running VNTL again.

Stoping execution!\n'

# In a terminal the message shows in the shell's scrollback, the terminal
# untouched by the screen.
start "$VANTREL --dos-version 2.11"
expect_exit 1
screen_text | grep -qF "Vantrel requires DOS 3.0 or later for correct operation!" ||
  fail "no DOS version message in the terminal"
screen_text | grep -qF "Stoping exection!" || fail "no stop line in the terminal"
echo "PASS"
