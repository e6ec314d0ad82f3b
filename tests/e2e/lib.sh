# Helpers for end-to-end tests: the real binary in a real terminal (tmux),
# typed at and read back. Each test uses a tmux server of its own.
set -euo pipefail

VANTREL=${1:?usage: $0 path/to/vantrel}
SOCKET="vantrel-e2e-$$-$RANDOM"
# fsck.fat lives in /usr/sbin, which a user's PATH may lack.
PATH="$PATH:/usr/sbin:/sbin"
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

# A test that cannot be run here says why and ends with the status CTest
# takes for "skipped" (the test's SKIP_RETURN_CODE, 77).
skip() {
  echo "SKIPPED: $*"
  exit 77
}

# A fresh tmux server for the next part of a test.
restart_tmux() {
  tmux -L "$SOCKET" kill-server 2>/dev/null || true
  SOCKET="$SOCKET-next"
}

# The interoperability checks' oracles (mtools, dosfstools) belong to the
# tests: a missing one is a failure, not a reason to check less.
require_programs() {
  local program
  for program in "$@"; do
    command -v "$program" >/dev/null ||
      fail "$program is not installed: these tests need mtools and dosfstools (bash scripts/test installs them)"
  done
}

# start "command line" [columns rows]: the command runs in a shell that
# afterwards prints the exit status and the terminal's settings. The sleep
# is no wait: it keeps the pane, and so what it shows, until the test has
# read it; the tmux server is killed on exit.
start() {
  local columns=${2:-80} rows=${3:-26}
  tmux -L "$SOCKET" new-session -d -x "$columns" -y "$rows" -c "$WORKDIR" \
    "$1; echo EXIT=\$?; stty -a; sleep 600"
  tmux -L "$SOCKET" set-option -g window-size manual >/dev/null
}

screen_text() { tmux -L "$SOCKET" capture-pane -p; }
# The status line below the 25 rows of the screen.
status_line() { screen_text | sed -n 26p; }
screen_with_colours() { tmux -L "$SOCKET" capture-pane -p -e; }
send() { tmux -L "$SOCKET" send-keys "$@"; }

# wait_until "what" seconds command...: until the command succeeds, looking
# ten times a second; fails the test naming `what` after `seconds`.
wait_until() {
  local what=$1 deadline=$((SECONDS + $2))
  shift 2
  until "$@"; do
    [ $SECONDS -lt "$deadline" ] || fail "waited for $what"
    sleep 0.1
  done
}

shows() { screen_text | grep -qF -- "$1"; }
lacks() { ! shows "$1"; }
# The hardware cursor as "column row visible", e.g. "75 23 1".
cursor_is() { [ "$(tmux -L "$SOCKET" display -p '#{cursor_x} #{cursor_y} #{cursor_flag}')" = "$1" ]; }

# wait_for "text" [seconds]
wait_for() { wait_until "'$1'" "${2:-10}" shows "$1"; }

# wait_gone "text" [seconds]
wait_gone() { wait_until "'$1' to go" "${2:-10}" lacks "$1"; }

# The title screen drops the keys typed while it draws itself; it is ready
# for one once it shows the cursor after its prompt.
TITLE_READY_CURSOR="75 23 1"
wait_for_title() {
  wait_for "Press any key to continue" "${1:-10}"
  wait_until "the title's cursor" "${1:-10}" cursor_is "$TITLE_READY_CURSOR"
}

# From the title screen to the menu.
past_title() {
  wait_for_title
  send Enter
  wait_for "Help for selected menu item"
}

# From the menu waiting for a key (any pull-down open, drawn in full, or
# none) to the end: Escape reaches the bar, where it opens the Quit menu;
# Enter chooses Exit-DOS, and a key leaves the closing title screen. A
# command hides its pull-down while it runs: wait for it to be back first.
quit_program() {
  # Each Escape takes the menu one step towards the Quit pull-down (a
  # pull-down closes, then the bar opens Quit); a command still ending may
  # take one of them, so each step waits for the screen to settle first.
  local steps=0 settled
  until shows "Exit-DOS"; do
    [ $steps -lt 4 ] || fail "the Quit menu never opened"
    send Escape
    steps=$((steps + 1))
    settled=$((SECONDS + 2))
    until shows "Exit-DOS" || [ $SECONDS -ge $settled ]; do sleep 0.1; done
  done
  send Enter
  wait_gone "Exit-DOS"
  wait_for_title
  send Enter
  expect_exit 0
}

# insert DRIVE FILE [SECONDS]: F12 offers FILE to drive a or b; ends when
# the prompt has gone, the file taken or its refusal shown.
insert() {
  send F12
  wait_for "Change the diskette in drive A or B?"
  send "$1"
  wait_for "${1^^}: image file"
  send -l "$2"
  send Enter
  wait_gone "image file" "${3:-10}"
}

# From the menu bar, "Load A:" fails with "Read Error"; the box is closed
# and the Copy pull-down is back.
load_a_fails() {
  send c 1
  wait_for "Error reading diskette.  Source diskette not loaded!" 30
  send Enter
  wait_gone "Read Error"
  wait_for "1 Load A:"
}

# The pid of the program under the pane's shell.
program_pid() {
  local shell
  shell=$(tmux -L "$SOCKET" list-panes -F '#{pane_pid}')
  pgrep -P "$shell" -f vantrel
}

# VNTL.CNF in the working folder: a link to dots/vantrel.cnf, a
# configuration of mode 0600 with the sound on.
link_config_file() {
  mkdir dots
  { printf '\x00\x0e\x02\x04\x05\x0f\x0e\x00\x00\x00Y'; head -c 63 /dev/zero; } >dots/vantrel.cnf
  chmod 600 dots/vantrel.cnf
  ln -s dots/vantrel.cnf VNTL.CNF
}

# From the menu: the sound switched off in Install, then Retain asked to
# save to VNTL.CNF.
retain_without_sound() {
  send i s
  wait_for "Should Vantrel beep to warn you of errors"
  send n
  wait_gone "Sounds (beeps)"
  send r
  wait_for "Configuration file? VNTL.CNF"
  send Enter
}

# After the program ended: the status it ended with, and a sane terminal.
expect_exit() {
  wait_for "EXIT=$1"
  wait_for "extproc" 5  # the last of what stty -a prints
  screen_text | grep -q -- ' icanon' || fail "terminal left without canonical input"
  screen_text | grep -q -- ' echo ' || fail "terminal left without echo"
}
