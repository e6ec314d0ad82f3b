#!/usr/bin/env bash
# The terminal frontend: code page 437 and colour on screen, the status line,
# the size requirement, and the terminal given back on quit and on SIGTERM.
source "$(dirname "$0")/lib.sh"

# starts_with row text: the row, with its colours, begins with `text`.
starts_with() {
  local line
  line=$(screen_with_colours | sed -n "$1p")
  [ "${line:0:${#2}}" = "$2" ] || fail "row $1 begins with $(printf %q "${line:0:40}")"
}

# The title's frame is cyan on blue (attribute 13h), its block letters
# yellow (1Eh): on a 256-colour terminal the palette's nearest colours, on an
# 8-colour one the ANSI colours (CGA and ANSI swap blue and red) and bold.
start "TERM=screen $VANTREL"
wait_for "Press any key to continue"
starts_with 1 $'\e[36m\e[44m╔'
starts_with 3 $'║\e[1m\e[33m  '
restart_tmux

start "TERM=screen-256color $VANTREL"
wait_for "Press any key to continue"
screen_text | grep -q "╔" || fail "no double-line frame"
screen_text | grep -q "███" || fail "no block letters"
starts_with 1 $'\e[38;5;37m\e[48;5;19m╔'
starts_with 3 $'║\e[38;5;227m  '
screen_text | sed -n 26p | grep -q "F12" || fail "no status line on the 26th row"
starts_with 26 $'\e[7m\e[37m\e[40m A: empty'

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
