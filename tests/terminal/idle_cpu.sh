#!/usr/bin/env bash
# CPU use of the key reader while it waits for a key: the probe program runs
# in a private tmux server for 10 seconds without input; prints the share of
# one core it used and fails above 1 %.
#   tests/terminal/idle_cpu.sh <path to terminal_probe> [seconds]
set -euo pipefail
probe=${1:?path to terminal_probe}
seconds=${2:-10}
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 0; }
sock="zm-idle-$$"
log=$(mktemp)
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -f "$log"' EXIT
tmux -L "$sock" -f /dev/null new-session -d -s idle -x 80 -y 25 "env TERM=tmux-256color '$probe' '$log'"
for _ in $(seq 100); do
  grep -q '^pid ' "$log" 2>/dev/null && tmux -L "$sock" capture-pane -p -t idle | grep -q Bereit && break
  sleep 0.1
done
pid=$(awk '/^pid /{print $2}' "$log")
[ -n "$pid" ] || { echo "probe did not start"; exit 1; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks "$pid")
sleep "$seconds"
after=$(ticks "$pid")
used=$((after - before))
percent=$(awk -v t="$used" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", t * 100 / (hz * s) }')
echo "idle key reader: $used ticks in $seconds s = $percent % of one core"
awk -v p="$percent" 'BEGIN { exit !(p < 1.0) }'
