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

# Quit: a lone Esc on the bar opens the Quit menu.
past_title
quit_program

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
