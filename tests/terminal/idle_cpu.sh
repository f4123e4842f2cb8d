#!/usr/bin/env bash
# CPU use of the key reader while it waits for a key: the probe program runs
# in a private tmux server for 10 seconds without input; prints the share of
# one core it used and fails above 1 %.  Given kartei and kartimp as well,
# it then measures kartei waiting in its menu with the clock on (the wait
# wakes once a second to draw it), with the same limit.
#   tests/terminal/idle_cpu.sh <path to terminal_probe> [seconds] [kartei kartimp]
set -euo pipefail
probe=${1:?path to terminal_probe}
seconds=${2:-10}
kartei=${3:+$(realpath "$3")}
kartimp=${4:+$(realpath "$4")}
here=$(cd "$(dirname "$0")" && pwd)
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 0; }
sock="zm-idle-$$"
log=$(mktemp)
work=$(mktemp -d)
pid="" kpid=""
# Waits until the process of that id and command name has ended; one still
# there after 10 s is killed.
wait_gone() {
  local p=$1 name=$2
  alive() { [ -n "$p" ] && [ "$(cat "/proc/$p/comm" 2>/dev/null)" = "$name" ]; }
  for _ in $(seq 100); do alive || return 0; sleep 0.1; done
  kill -KILL "$p" 2>/dev/null || true
  for _ in $(seq 50); do alive || return 0; sleep 0.1; done
}
# The hang-up of the killed server wakes kartei, which then closes its set
# and writes its profile into $work: the folder goes only once the programs
# have ended.
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"  # tmux leaves its socket behind
  wait_gone "$pid" "$(basename "$probe" | cut -c1-15)"
  wait_gone "$kpid" kartei
  rm -rf "$log" "$work"
}
trap cleanup EXIT
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

# Share of one core the process used in $seconds; fails above 1 %.
measure() {
  local what=$1 pid=$2
  local before after used percent
  before=$(ticks "$pid")
  sleep "$seconds"
  after=$(ticks "$pid")
  used=$((after - before))
  percent=$(awk -v t="$used" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", t * 100 / (hz * s) }')
  echo "$what: $used ticks in $seconds s = $percent % of one core"
  awk -v p="$percent" 'BEGIN { exit !(p < 1.0) }'
}

tmux -L "$sock" -f /dev/null new-session -d -s idle -x 80 -y 25 "env TERM=tmux-256color '$probe' '$log'"
for _ in $(seq 100); do
  grep -q '^pid ' "$log" 2>/dev/null && tmux -L "$sock" capture-pane -p -t idle | grep -q Bereit && break
  sleep 0.1
done
pid=$(awk '/^pid /{print $2}' "$log")
[ -n "$pid" ] || { echo "probe did not start"; exit 1; }
measure "idle key reader" "$pid"

[ -n "$kartei" ] || exit 0
# kartei on a demo card file with the clock switched on in the profile.
cp "$here/../../data/DEMO.\$\$\$" "$work/"
(cd "$work" && "$kartimp" DEMO </dev/null >/dev/null)
printf '.WORKFILE:DEMO\r\n.UHR:1\r\n' >"$work/ZMKARTEI.PRO"
tmux -L "$sock" new-window -d -t idle:1 "cd '$work' && exec env TERM=tmux-256color '$kartei'"
clock=""
for _ in $(seq 100); do
  screen=$(tmux -L "$sock" capture-pane -p -t idle:1)
  if grep -q "Taste" <<<"$screen"; then tmux -L "$sock" send-keys -t idle:1 Enter; fi
  clock=$(head -1 <<<"$screen" | grep -oE '[0-9]{2}:[0-9]{2}:[0-9]{2}' || true)
  [ -n "$clock" ] && ! grep -q "Version" <<<"$screen" && break
  sleep 0.1
done
[ -n "$clock" ] || { echo "kartei did not show its clock"; exit 1; }
kpid=$(tmux -L "$sock" list-panes -t idle:1 -F '#{pane_pid}')
[ "$(cat "/proc/$kpid/comm")" = kartei ] || { echo "pane $kpid is not kartei"; exit 1; }
measure "kartei idle with the clock on" "$kpid"
later=$(tmux -L "$sock" capture-pane -p -t idle:1 | head -1 | grep -oE '[0-9]{2}:[0-9]{2}:[0-9]{2}' || true)
[ "$later" != "$clock" ] || { echo "the clock stood still at $clock"; exit 1; }
echo "clock ticked: $clock -> $later"
