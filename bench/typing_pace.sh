#!/usr/bin/env bash
# How long 36 characters sent at once to the line editor (Install > Paths)
# take to appear in a real terminal (tmux, 80×26), three times, beside the
# editor's pause of one timer tick a key (target: within 1.3 × 36 ticks).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target vantrel >/dev/null

socket="vantrel-bench-$$"
workdir=$(mktemp -d)
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$workdir"' EXIT
tmux -L "$socket" new-session -d -x 80 -y 26 -c "$workdir" "exec $PWD/$build/vantrel"
shows() { tmux -L "$socket" capture-pane -p | grep -qF -- "$1"; }
wait_for() { until shows "$1"; do sleep 0.01; done; }
wait_for "Press any key to continue"
sleep 1  # the title takes keys once it has drawn itself
tmux -L "$socket" send-keys Enter
wait_for "Help for selected menu item"
tmux -L "$socket" send-keys i
wait_for "Load&Use"

text=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789
tick=$(awk 'BEGIN { print 65536 / 1193180 }')
for round in 1 2 3; do
  tmux -L "$socket" send-keys p
  wait_for "Path?"
  tmux -L "$socket" send-keys C-Home
  sleep 0.5  # the field is empty and the editor waits
  start=$(date +%s.%N)
  tmux -L "$socket" send-keys -l "$text"
  wait_for "Path? $text"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" -v t="$tick" -v n=${#text} 'BEGIN {
    printf "%d characters at once: %.2f s, %.2f ticks a key (target: at most 1.3; the pause is 1)\n",
           n, e - s, (e - s) / t / n }'
  tmux -L "$socket" send-keys Escape
  while shows "Path?"; do sleep 0.05; done
done
