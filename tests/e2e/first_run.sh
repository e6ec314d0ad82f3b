#!/usr/bin/env bash
# What a newcomer meets first: frames and blocks without a UTF-8 locale (and
# under a locale of another character set: line_drawing.sh), a terminal
# that cannot show the program, keys typed into a window too small
# to show it, and the whole reason when F12 refuses an image.
source "$(dirname "$0")/lib.sh"

SAMPLES=${2:?usage: $0 path/to/vantrel path/to/samples}
cd "$WORKDIR"
mkdir copies
head -c 1000 /dev/zero > odd.img

# No LANG, LC_ALL or LC_CTYPE: the logo, the menu's frame and the help
# window's frame still show, and a path typed into Install > Paths comes back.
start "env -u LANG -u LC_ALL -u LC_CTYPE $VANTREL"
wait_for_title
screen_text | head -1 | grep -q "╔═══" || fail "no title frame"
screen_text | grep -q "██   ██" || fail "no logo blocks"
send Enter
wait_for "Help for selected menu item"
screen_text | grep -q "╔═.*► Vantrel v" || fail "no menu frame"
send i
wait_for "Load&Use"
send p
wait_for "Path?"
send F1
wait_for "Context Sensitive Help"
screen_text | head -1 | grep -q "╔═► Context Sensitive Help" || fail "no help window frame"
screen_text | grep -q "╚══════" || fail "no help window bottom"
send Escape
wait_gone "Context Sensitive Help"
send -l "C:\\HELP_2"
wait_for "Path? C:\\HELP_2▬"
send Enter
wait_gone "Path?"
send p
wait_for "Path? C:\\HELP_2▬"
send Escape
wait_gone "Path?"
quit_program

# Terminals that cannot show the program: refused before the screen starts,
# one line on standard error, status 1, the terminal as it was.
restart_tmux
start "TERM=dumb $VANTREL 2>err.txt"
expect_exit 1
[ "$(wc -l < err.txt)" = 1 ] || fail "not one line: $(cat err.txt)"
grep -q "^vantrel: .*'dumb'" err.txt || fail "no reason given: $(cat err.txt)"
restart_tmux
start "TERM=no-such-terminal $VANTREL 2>err.txt"
expect_exit 1
grep -q "^vantrel: .*'no-such-terminal' is unknown" err.txt || fail "unknown TERM: $(cat err.txt)"
status=0
"$VANTREL" </dev/null >out.txt 2>err.txt || status=$?
[ $status = 1 ] || fail "no terminal: status $status"
[ "$(wc -l < err.txt)" = 1 ] && [ ! -s out.txt ] || fail "no terminal: $(cat err.txt)"

# Keys typed while the window is too small are lost: enlarged again, the
# screen is as it was and no copy was made.
restart_tmux
start "$VANTREL -a $SAMPLES/sample-360k.img:ro -b 'copies/copy-%02d.img'"
past_title
send c
wait_for "1 Load A:"
before=$(screen_text)
tmux -L "$SOCKET" resize-window -x 70 -y 20
wait_for "Please enlarge this window"
send 1 b
# Nothing on the screen shows that a dropped key was read: this pause is
# the program's chance to read (and drop) them before the window grows.
sleep 1
tmux -L "$SOCKET" resize-window -x 80 -y 26
wait_gone "Please enlarge this window"
wait_for "1 Load A:"
[ "$(screen_text)" = "$before" ] || fail "the screen changed behind the small window"
# A key typed now is seen: the program was waiting, not busy.
send 1
wait_for "Abbreviated Directory"
[ ! -s copies/copy-01.img ] || fail "a copy was made behind the small window"

# F12 and an image of a wrong size: the reason, whole, over the last rows.
send F12 b
wait_for "B: image file"
send odd.img Enter
wait_for "(a key goes on)"
[ "$(screen_text | sed -n 25,26p)" = " odd.img is 1000 bytes long, not the size of a raw image of a 160K, 180K, 320K,
 360K, 720K, 1.2M or 1.44M diskette  (a key goes on)" ] || fail "the reason is not shown whole"
send x
wait_gone "(a key goes on)"
wait_for "B: image file"
send Escape
wait_gone "image file"
[ "$(screen_text | sed -n 24p)" = "$(echo "$before" | sed -n 24p)" ] ||
  fail "the rows the reason covered were not given back"
quit_program

# A configuration file named by its host path, outside drive C:: read at
# start (its magenta background instead of the default blue) and written by
# Retain, nowhere else. One that cannot be read is refused before the screen.
mkdir croot elsewhere
{ printf '\x00\x0e\x02\x04\x05\x0f\x0e\x00\x00\x00Y'; head -c 63 /dev/zero; } > elsewhere/green.cnf
touch -d 2000-01-01 elsewhere/green.cnf
restart_tmux
start "TERM=screen $VANTREL -c croot $WORKDIR/elsewhere/green.cnf"
wait_for_title
screen_with_colours | head -1 | grep -qF $'\e[45m╔' || fail "not in the file's colours"
send Enter
wait_for "Help for selected menu item"
send i r
wait_for "Configuration file? $WORKDIR/elsewhere/green.cnf"
send Enter
wait_gone "Configuration file?"
quit_program
[ -n "$(find elsewhere/green.cnf -newermt 2001-01-01)" ] || fail "Retain did not write the file"
[ -z "$(ls -A croot)" ] || fail "Retain wrote on drive C:: $(ls -A croot)"
status=0
"$VANTREL" "$WORKDIR/elsewhere/nosuch.cnf" </dev/null >out.txt 2>err.txt || status=$?
[ $status = 2 ] || fail "a missing configuration file: status $status"
grep -qx "vantrel: configuration file $WORKDIR/elsewhere/nosuch.cnf: no such file" err.txt ||
  fail "a missing configuration file: $(cat err.txt)"
echo "PASS"
