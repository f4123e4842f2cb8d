#!/usr/bin/env bash
# Every manual page renders with man -l without a warning.
set -euo pipefail
status=0
for page in "$1"/*.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$page:"; echo "$warnings"; status=1
  fi
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "BESCHREIBUNG" || { echo "$page: no BESCHREIBUNG"; status=1; }
done
exit $status
