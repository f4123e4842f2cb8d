#!/usr/bin/env bash
# cmake --install into a temporary prefix: the four programs, their manual
# pages, the data files, the documentation and the bash completion are
# there, the programs run from there.
set -euo pipefail
build=$1 src=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for p in kartei kartexp kartimp kartrest; do
  [ -x "$prefix/bin/$p" ] || { echo "missing program: bin/$p"; status=1; }
  [ -f "$prefix/share/man/man1/$p.1.gz" ] || { echo "missing manual page: share/man/man1/$p.1.gz"; status=1; }
  [ -f "$prefix/share/bash-completion/completions/$p" ] || { echo "missing completion: $p"; status=1; }
  "$prefix/bin/$p" --version >/dev/null || { echo "$p --version failed"; status=1; }
done
for f in "$src"/data/*.HLP "$src"/data/*.PRN; do
  [ -e "$f" ] || continue
  [ -f "$prefix/share/zettelmeister/$(basename "$f")" ] || { echo "missing data file: $(basename "$f")"; status=1; }
done
[ -f "$prefix/share/zettelmeister/ZMKARTEI.HLP" ] || { echo "missing help file"; status=1; }
for f in README.md changelog.gz copyright; do
  [ -f "$prefix/share/doc/zettelmeister/$f" ] || { echo "missing documentation: $f"; status=1; }
done
exit $status
