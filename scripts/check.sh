#!/usr/bin/env bash
# Builds everything twice (the Release build users get, and a Debug build
# with AddressSanitizer + UBSan) and runs every test in both builds; the
# benchmarks run from the Release build.  Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZM_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZM_SANITIZE=ON -DZM_BENCH=OFF -DZM_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0}
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "== tests (Release build)"
ctest --test-dir build --output-on-failure -j "$jobs"
echo "== tests (AddressSanitizer + UBSan build)"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
echo "== idle key reader and idle kartei with the clock on (10 s each without input)"
tests/terminal/idle_cpu.sh build/tests/terminal/terminal_probe 10 build/src/app/kartei build/src/tools/kartimp
# The code must also build warning-free with clang (compiled, not run again).
if command -v clang++ >/dev/null; then
  echo "== clang build (warnings are errors)"
  CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZM_BENCH=OFF -DZM_WERROR=ON >/dev/null
  cmake --build build-clang -j "$jobs" >build-clang/build.log 2>&1 || { cat build-clang/build.log; exit 1; }
fi
echo "all tests passed"
