#!/usr/bin/env bash
# Files that are not what they should be: a help page of 5 MB, help text
# from an endless device, a FIFO as the configuration file. The program
# starts, shows the help at once, and a signal still ends it promptly with
# the terminal given back.
source "$(dirname "$0")/lib.sh"

# A help index whose title-screen and menu locations (1, 20, 21) all start
# at the first byte of the text.
index=""
for location in 1 20 21; do index+="\\$(printf '%03o' "$location")\\000\\000\\000\\000\\000"; done
{ printf "$index"; head -c $((150 - 18)) /dev/zero; } >"$WORKDIR/VNTLHelp.INX"
[ "$(stat -c %s "$WORKDIR/VNTLHelp.INX")" = 150 ] || fail "index not 150 bytes"

now_ms() { date +%s%3N; }

# A 5 MB page without its closing '#': shown cut short; SIGTERM ends the
# program within a second.
{ yes "A line of help text that goes on and on and never reaches its end." || true; } |
  head -c $((5 * 1024 * 1024)) >"$WORKDIR/VNTLHelp.TXT"
start "$VANTREL"
wait_for_title
send F1
wait_for "Location 1 page 1 of" 5
screen_text | grep -qF "A line of help text" || fail "no page text"
pid=$(program_pid)
sent=$(now_ms)
kill -TERM "$pid"
while kill -0 "$pid" 2>/dev/null; do
  [ $(($(now_ms) - sent)) -lt 1000 ] || fail "still running a second after SIGTERM"
  sleep 0.05
done
expect_exit 143

# Help text from /dev/zero and a FIFO as the configuration file: start-up
# goes on; the help text here counts as missing, so the installed one shows;
# keys work, and SIGHUP ends the program.
restart_tmux
rm "$WORKDIR/VNTLHelp.TXT"
ln -s /dev/zero "$WORKDIR/VNTLHelp.TXT"
mkfifo "$WORKDIR/VNTL.CNF"
start "$VANTREL"
wait_for_title
send F1
wait_for "Location 1 page 1 of" 5
screen_text | grep -qF "Welcome to Vantrel" || fail "not the installed help page"
send Escape
wait_gone "Context Sensitive Help" 5
kill -HUP "$(program_pid)"
expect_exit 129
echo "PASS"
