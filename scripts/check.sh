#!/usr/bin/env bash
# Builds everything twice (normal, and with AddressSanitizer + UBSan) and runs
# every test in both builds.  Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZM_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZM_SANITIZE=ON -DZM_BENCH=OFF -DZM_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0}
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "== tests (normal build)"
ctest --test-dir build --output-on-failure -j "$jobs"
echo "== tests (AddressSanitizer + UBSan build)"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
echo "== idle key reader and idle kartei with the clock on (10 s each without input)"
tests/terminal/idle_cpu.sh build/tests/terminal/terminal_probe 10 build/src/app/kartei build/src/tools/kartimp
echo "all tests passed"
