#!/usr/bin/env bash
# Builds everything twice (the Release build users get, and a Debug build
# with AddressSanitizer + UBSan) and runs every test in both builds; the
# benchmarks run from the Release build.  Prints one line per stage; the
# full log only of a stage that failed.  Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# stage NAME COMMAND...: runs the command with its output in a log.
stage() {
  local name=$1
  shift
  local log="$logs/$(echo "$name" | tr -c 'A-Za-z0-9' '_').log"
  local start=$SECONDS
  if "$@" >"$log" 2>&1; then
    printf '%-58s ok (%d s)\n' "$name" $((SECONDS - start))
  else
    printf '%-58s FAILED (%d s)\n' "$name" $((SECONDS - start))
    cat "$log"
    exit 1
  fi
}

stage "configure Release build" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZM_WERROR=ON
stage "build Release" cmake --build build -j "$jobs"
stage "configure AddressSanitizer + UBSan build" \
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZM_SANITIZE=ON -DZM_BENCH=OFF -DZM_WERROR=ON
stage "build AddressSanitizer + UBSan" cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0}
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
stage "tests (Release build)" ctest --test-dir build --output-on-failure -j "$jobs"
stage "tests (AddressSanitizer + UBSan build)" ctest --test-dir build-asan --output-on-failure -j "$jobs"
stage "idle key reader and idle kartei with the clock on" \
  tests/terminal/idle_cpu.sh build/tests/terminal/terminal_probe 10 build/src/app/kartei build/src/tools/kartimp
# The code must also build warning-free with clang (compiled, not run again).
if command -v clang++ >/dev/null; then
  stage "configure clang build" env CC=clang CXX=clang++ \
    cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZM_BENCH=OFF -DZM_WERROR=ON
  stage "clang build (warnings are errors)" cmake --build build-clang -j "$jobs"
fi
echo "all tests passed"
