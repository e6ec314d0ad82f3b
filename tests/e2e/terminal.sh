#!/usr/bin/env bash
# The terminal frontend: code page 437 and colour on screen, the status line,
# the size requirement, and the terminal given back on quit and on SIGTERM.
source "$(dirname "$0")/lib.sh"

start "$VANTREL"
wait_for "Press any key to continue"
screen_text | grep -q "╔" || fail "no double-line frame"
screen_text | grep -q "███" || fail "no block letters"
screen_with_colours | grep -q $'\e\[' || fail "no colours"
screen_text | sed -n 26p | grep -q "F12" || fail "no status line on the 26th row"

tmux -L "$SOCKET" resize-window -x 60 -y 20
wait_for "at least 80 columns"
tmux -L "$SOCKET" resize-window -x 80 -y 26
wait_for_title

# Quit: past the title, Escape (a lone Esc) opens the Quit menu, Enter
# chooses Exit-DOS, and a last key leaves the closing title screen.
send Enter
wait_for "Help for selected menu item"
send Escape
wait_for "Exit-DOS"
send Enter
wait_gone "Exit-DOS"
wait_for_title
send Enter
expect_exit 0

restart_tmux
start "$VANTREL"
wait_for "Press any key to continue"
kill -TERM "$(program_pid)"
expect_exit 143

restart_tmux
start "$VANTREL"
wait_for "Press any key to continue"
kill -HUP "$(program_pid)"
expect_exit 129
echo "PASS"
