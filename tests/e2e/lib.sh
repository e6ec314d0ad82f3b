# Helpers for end-to-end tests: the real binary in a real terminal (tmux),
# typed at and read back. Each test uses a tmux server of its own.
set -euo pipefail

VANTREL=${1:?usage: $0 path/to/vantrel}
SOCKET="vantrel-e2e-$$-$RANDOM"
WORKDIR=$(mktemp -d)
trap 'for s in $(tmux_sockets); do tmux -L "$s" kill-server 2>/dev/null || true; done; rm -rf "$WORKDIR"' EXIT
SOCKET_BASE=$SOCKET
tmux_sockets() { local s=$SOCKET_BASE; while [ "$s" != "$SOCKET" ]; do echo "$s"; s="$s-next"; done; echo "$SOCKET"; }

fail() {
  echo "FAIL: $*" >&2
  echo "---- screen ----" >&2
  screen_text >&2 || true
  exit 1
}

# A fresh tmux server for the next part of a test.
restart_tmux() {
  tmux -L "$SOCKET" kill-server 2>/dev/null || true
  SOCKET="$SOCKET-next"
}

# start "command line" [columns rows]: the command runs in a shell that
# afterwards prints the exit status and the terminal's settings.
start() {
  local columns=${2:-80} rows=${3:-26}
  tmux -L "$SOCKET" new-session -d -x "$columns" -y "$rows" -c "$WORKDIR" \
    "$1; echo EXIT=\$?; stty -a; sleep 600"
  tmux -L "$SOCKET" set-option -g window-size manual >/dev/null
}

screen_text() { tmux -L "$SOCKET" capture-pane -p; }
screen_with_colours() { tmux -L "$SOCKET" capture-pane -p -e; }
send() { tmux -L "$SOCKET" send-keys "$@"; }

# wait_for "text" [seconds]
wait_for() {
  local deadline=$((SECONDS + ${2:-10}))
  until screen_text | grep -qF -- "$1"; do
    [ $SECONDS -lt "$deadline" ] || fail "waited for '$1'"
    sleep 0.1
  done
}

# wait_gone "text" [seconds]
wait_gone() {
  local deadline=$((SECONDS + ${2:-10}))
  while screen_text | grep -qF -- "$1"; do
    [ $SECONDS -lt "$deadline" ] || fail "waited for '$1' to go"
    sleep 0.1
  done
}

# The title screen ignores keys typed while it draws itself: wait for its
# prompt, and a moment more.
wait_for_title() {
  wait_for "Press any key to continue" "${1:-10}"
  sleep 0.5
}

# From the title screen to the menu.
past_title() {
  wait_for_title
  send Enter
  wait_for "Help for selected menu item"
}

# From the menu (any pull-down open or none) to the end: Escape reaches the
# bar, where it opens the Quit menu; Enter chooses Exit-DOS, and a key
# leaves the closing title screen.
quit_program() {
  send Escape
  sleep 0.2
  screen_text | grep -q "Exit-DOS" || send Escape
  wait_for "Exit-DOS"
  send Enter
  wait_gone "Exit-DOS"
  wait_for_title
  send Enter
  expect_exit 0
}

# The pid of the program under the pane's shell.
program_pid() {
  local shell
  shell=$(tmux -L "$SOCKET" list-panes -F '#{pane_pid}')
  pgrep -P "$shell" -f vantrel
}

# After the program ended: the status it ended with, and a sane terminal.
expect_exit() {
  wait_for "EXIT=$1"
  screen_text | grep -q -- ' icanon' || fail "terminal left without canonical input"
  screen_text | grep -q -- ' echo ' || fail "terminal left without echo"
}
