#!/usr/bin/env bash
# Changing diskettes while the program runs: F12 opens a prompt on the
# status line, puts an image into a drive or ejects it, explains a refusal,
# and leaves the program's screen alone.
source "$(dirname "$0")/lib.sh"

SAMPLES=${2:?usage: $0 path/to/vantrel path/to/samples}
cd "$WORKDIR"
cp "$SAMPLES/sample-160k.img" small.img
cp "$SAMPLES/sample-160k.img" "ł日本.img"
head -c 1000 /dev/zero > odd.img


start "$VANTREL"
past_title
before=$(screen_text | head -25)
status_line | grep -q "A: empty   B: empty" || fail "the drives do not start empty"

send F12
wait_for "Change the diskette in drive A or B?"
send b
wait_for "B: image file"
send odd.img Enter
wait_for "odd.img is 1000 bytes long"
send x
wait_for "B: image file"
send C-u small.img Enter
wait_gone "image file"
status_line | grep -q "B: small.img" || fail "B: does not hold small.img"
[ "$(screen_text | head -25)" = "$before" ] || fail "the prompt changed the program's screen"

# The program reads the diskette put in: Info B: shows a 160K diskette.
send u b
wait_for "Drive B: type is 1"
wait_for "Cluster range: 2-314"
send Enter
wait_gone "Drive Status"

send F12 b Enter
wait_gone "image file"
status_line | grep -q "B: empty" || fail "B: was not ejected"

# Any name the host can hold, as typed: here with characters that code page
# 437 lacks.
send F12 a
wait_for "A: image file"
send -l "ł日本.img"
wait_for "> ł日本.img"
send Enter
wait_gone "image file"
status_line | grep -q "A: ł日本.img" || fail "A: does not hold ł日本.img"
send u a
wait_for "Drive A: type is 1"
wait_for "Cluster range: 2-314"
send Enter
wait_gone "Drive Status"

# F12 inside the prompt cancels it as Esc does, where it can be seen: after
# a refusal and a key back to the prompt, F12 closes it and the status line
# says so; the next key goes to the program and the word goes with it.
send F12 b
wait_for "B: image file"
send odd.img Enter
wait_for "(a key goes on)"
send x
wait_for "B: image file"
send F12
wait_gone "image file"
wait_for "F12: cancelled"
lacks "F12 diskettes" || fail "the cancel is not on the status line"
send Escape
wait_gone "F12: cancelled"
wait_for "F12 diskettes"
send F12 Escape
wait_for "F12: cancelled"
status_line | grep -q "A: ł日本.img" || fail "a cancelled prompt changed drive A:"

# Control characters in a file name show as the PC's glyphs: a line feed
# does not cut the status line, a backspace erases nothing, Esc starts no
# sequence.
cp small.img "$(printf 'x\nb\bc\033d.img')"
printf '%s\n' 'exec "$1" -a "$(printf '"'x\\nb\\bc\\033d.img'"')"' > odd-name.sh
restart_tmux
start "sh odd-name.sh $VANTREL"
past_title
[ "$(screen_text | wc -l)" = 26 ] || fail "the status line took more than a row"
status_line | grep -qF "A: x◙b◘c←d.img [raw]   B: empty" || fail "the name is not shown by its glyphs"
quit_program
echo "PASS"
