#!/usr/bin/env bash
# Builds the fuzz harnesses (clang, build-fuzz/) and runs each of them for
# SECONDS from its seed corpus in fuzz/corpus/<target>/.  Each run works on a
# copy of the corpus, so the checked-in seeds stay as they are; the copies,
# the logs and any crash inputs are kept in build-fuzz/fuzz-runs/<time>/.
# Prints per target the executions, the coverage (cov: and ft: of libFuzzer's
# last status line) and the crashes; exits non-zero when a target crashed.
#
#   scripts/fuzz.sh SECONDS [TARGET...]   run all targets (or the named ones)
#   scripts/fuzz.sh seeds                 write the seed corpora anew
#   scripts/fuzz.sh report RUN_DIR        the figures of an earlier run
#
# FUZZ_PARALLEL (default 2) targets run at a time, each with one job.
# FUZZ_KEEP_GOING=1 starts a target again after a crash until its time is
# used up (for a target with a known crash); every crash input is kept.
set -euo pipefail
cd "$(dirname "$0")/.."

all_targets=(index_fuzz card_fuzz set_fuzz import_fuzz restore_fuzz export_fuzz)

usage() {
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...] | seeds | report RUN_DIR" >&2
  exit 2
}
[[ $# -ge 1 ]] || usage

build() {
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZM_FUZZ=ON -DZM_BENCH=OFF >/dev/null
  ninja -C build-fuzz "$@" >/dev/null
}

# Prints the figures of the targets of run directory $runs; sets failed.
summary() {
  failed=0
  printf '%-14s %12s %8s %8s %8s\n' target executions cov ft crashes
  for t in "$@"; do
    log=$runs/$t/log
    status=$(grep -E '^#[0-9]+.*cov: [0-9]+' "$log" | tail -n 1 || true)
    # Summed over the runs of a target that was started again after a crash
    # (the run that crashed counts up to its last status line).
    execs=$(awk '/^stat::number_of_executed_units:/ { done += $2; last = 0 }
                 /^#[0-9]+/ { last = substr($1, 2) + 0 }
                 END { print done + last }' "$log")
    cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$status")
    ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<<"$status")
    crashes=$(find "$runs/$t/crashes" -type f | wc -l)
    [[ $crashes -eq 0 ]] || failed=1
    printf '%-14s %12s %8s %8s %8s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$crashes"
  done
  echo "logs, corpora and crash inputs: $runs"
}

if [[ $1 == report && $# -eq 2 ]]; then
  runs=$(cd "$2" && pwd)
  summary $(ls "$runs")
  exit $failed
fi

if [[ $1 == seeds ]]; then
  build make_seeds
  rm -rf fuzz/corpus
  build-fuzz/fuzz/make_seeds fuzz/corpus | tail -n 1
  exit 0
fi

seconds=$1
shift
[[ $seconds =~ ^[0-9]+$ && $seconds -gt 0 ]] || usage
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=("${all_targets[@]}")
for t in "${targets[@]}"; do
  [[ " ${all_targets[*]} " == *" $t "* ]] || { echo "unknown target: $t" >&2; exit 2; }
done
parallel=${FUZZ_PARALLEL:-2}
keep_going=${FUZZ_KEEP_GOING:-0}

build "${targets[@]}"
runs=$PWD/build-fuzz/fuzz-runs/$(date -u +%Y%m%d-%H%M%S)
mkdir -p "$runs"

run_target() {
  local t=$1 dir=$runs/$1
  mkdir -p "$dir/corpus" "$dir/crashes"
  cp fuzz/corpus/"$t"/* "$dir/corpus/" 2>/dev/null || true
  local end=$((SECONDS + seconds)) left=$seconds
  while [[ $left -gt 0 ]]; do
    # Absolute paths: the harnesses change into scratch directories.
    # -close_fd_mask=1: the tools' console output is not wanted.
    "$PWD"/build-fuzz/fuzz/"$t" "$dir/corpus" -max_total_time="$left" -timeout=10 -rss_limit_mb=2048 \
      -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$dir/crashes/" >>"$dir/log" 2>&1 && break
    [[ $keep_going == 1 ]] || break
    left=$((end - SECONDS))
  done
}

running=0
for t in "${targets[@]}"; do
  run_target "$t" &
  running=$((running + 1))
  if [[ $running -ge $parallel ]]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

summary "${targets[@]}"
exit $failed
