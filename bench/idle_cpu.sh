#!/usr/bin/env bash
# The CPU share of vantrel while it waits for a key, measured over 10 seconds
# in a real terminal (tmux, 80×26), and the bytes the terminal frontend sends
# for a full screen and for a small change.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
[ -x "$build/vantrel" ] || { cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null; }
cmake --build "$build" --target vantrel bench_terminal_output >/dev/null

socket="vantrel-bench-$$"
workdir=$(mktemp -d)
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$workdir"' EXIT
tmux -L "$socket" new-session -d -x 80 -y 26 -c "$workdir" "exec $PWD/$build/vantrel"
sleep 3  # start-up and the title animation
pid=$(tmux -L "$socket" list-panes -F '#{pane_pid}')
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks "$pid")
sleep 10
after=$(ticks "$pid")
awk -v d=$((after - before)) -v hz="$hz" \
  'BEGIN { printf "CPU while waiting for a key: %.2f%% of a core over 10 s (target: under 1%%)\n", 100 * d / hz / 10 }'
"$build/bench/bench_terminal_output"
