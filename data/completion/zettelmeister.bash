# bash completion for kartei, kartexp, kartimp and kartrest: their options,
# and the names of the card files in a folder (from *.DAT, as the programs
# take them: without the extension), or, for kartimp, of the files it reads
# (*.$$$, with --csv *.CSV).  Folders complete too, for "karten/ADRESSEN".

# _zettelmeister_names EXT WORD: adds the names NAME of the files NAME.EXT
# (any case) in the folder WORD begins with, that folder in front, and the
# folders that begin with WORD.
_zettelmeister_names() {
  local ext=${1^^} cur=$2 dir="" f name d
  [[ $cur == */* ]] && dir=${cur%/*}/
  for f in "${dir:-./}"*; do
    [[ -f $f ]] || continue
    name=${f##*/}
    [[ ${name^^} == *."$ext" && $dir${name%.*} == "$cur"* ]] && COMPREPLY+=("$dir${name%.*}")
  done
  while IFS= read -r d; do COMPREPLY+=("$d/"); done < <(compgen -d -- "$cur")
}

_zettelmeister() {
  local cur=${COMP_WORDS[COMP_CWORD]} cmd=${COMP_WORDS[0]##*/} options ext=DAT w
  COMPREPLY=()
  case $cmd in
    kartei) options="/COLOR /MONO /NOSTAT --help -h --version" ;;
    kartexp) options="--current --csv --utf8 --help -h --version" ;;
    kartimp)
      options="--csv --utf8 --cp437 --help -h --version"
      ext='$$$'
      for w in "${COMP_WORDS[@]}"; do [[ $w == --csv ]] && ext=CSV; done
      ;;
    kartrest) options="--help -h --version" ;;
    *) return 0 ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return 0
  fi
  # kartei's options begin with "/" in any case; so does a path from the root.
  [[ $cmd == kartei && $cur == /* ]] && COMPREPLY=($(compgen -W "$options" -- "${cur^^}"))
  _zettelmeister_names "$ext" "$cur"
  # A folder is completed further, a name ends the word.
  [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == */ ]] && compopt -o nospace 2>/dev/null
  return 0
}

complete -F _zettelmeister kartei kartexp kartimp kartrest
