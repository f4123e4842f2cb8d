#!/usr/bin/env bash
# Builds kartei and kartimp, prepares the demo card file in demo/ on first use
# (imported from data/DEMO.$$$) and starts kartei on it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target kartei kartimp
mkdir -p demo
cd demo
if [ ! -e DEMO.DAT ]; then
  cp "$root/data/DEMO.\$\$\$" .
  "$root/build/src/tools/kartimp" DEMO
  rm -f "DEMO.\$\$\$"
  echo
fi
exec "$root/build/src/app/kartei" DEMO "$@"
