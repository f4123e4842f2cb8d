#!/usr/bin/env bash
# The bash completion of the four programs in a scratch folder: options,
# set names from *.DAT (any case, without the extension), kartimp's input
# files, folders for PATH/NAME.
set -uo pipefail
source "$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir karten
touch ADRESSEN.DAT ADRESSEN.ZKX buecher.dat NOTIZ.TXT 'ALT.$$$' LISTE.CSV karten/KUNDEN.DAT
status=0
# complete WORDS...: COMPREPLY for the last word of the command line.
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _zettelmeister
}
# check EXPECTED WORDS...: the completions, sorted, joined by blanks.
check() {
  local expected=$1 got
  shift
  complete_words "$@"
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
  [ "$got" = "$expected" ] || { echo "$* -> '$got', expected '$expected'"; status=1; }
}
# includes WORD WORDS...: WORD is among the completions.
includes() {
  local want=$1
  shift
  complete_words "$@"
  printf '%s\n' "${COMPREPLY[@]}" | grep -qxF -- "$want" || { echo "$* -> '${COMPREPLY[*]}', lacks '$want'"; status=1; }
}
check "ADRESSEN buecher karten/" kartei ""
check "ADRESSEN" kartei A
check "karten/KUNDEN" kartei karten/
# kartei's options in any case; a path from the root completes too.
includes "/MONO" kartei /m
includes "/COLOR" kartei /CO
includes "/tmp/" kartei /tm
check "--help --version" kartei --
check "ADRESSEN buecher karten/" kartrest ""
check "--csv --current" kartexp --c
check "ADRESSEN buecher karten/" kartexp --csv ""
check "ALT karten/" kartimp ""
check "LISTE karten/" kartimp --csv ""
check "--cp437 --csv" kartimp --c
check "" kartei NOTIZ
exit $status
