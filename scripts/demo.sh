#!/usr/bin/env bash
# Builds kartei and kartimp, prepares the demo card file in demo/ on first use
# (imported from data/DEMO.$$$) with its own settings file and starts kartei
# on it.  Prints nothing of its own: the build's log only when the build
# fails, the import's messages only when it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/deps.sh
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release &&
       cmake --build build --target kartei kartimp; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
mkdir -p demo
cd demo
if [ ! -e DEMO.DAT ]; then
  cp "$root/data/DEMO.\$\$\$" .
  if ! "$root/build/src/tools/kartimp" DEMO >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
  rm -f "DEMO.\$\$\$"
fi
# The demo keeps its settings beside its cards, not in the user's
# ~/.config/zettelmeister/.
[ -e ZMKARTEI.PRO ] || printf 'Zettelmeister 2.0 Profildatei\r\n\r\n.WORKFILE:DEMO\r\n' >ZMKARTEI.PRO
rm -f "$log"
trap - EXIT
exec "$root/build/src/app/kartei" DEMO "$@"
