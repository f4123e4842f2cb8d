#!/usr/bin/env bash
# The Debian package and the tarball as a user gets them: built with cpack
# from the build tree into a scratch folder, listed, unpacked; each program
# answers --version from there, and kartei finds its help file and sample
# printer drivers there (in a private tmux server).  The scratch folder goes
# at the end.
set -euo pipefail
build=$1 cpack=$2
for tool in dpkg-deb dpkg tmux; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool missing"; exit 77; }
done
scratch=$(mktemp -d)
socket=$scratch/tmux.socket
cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
status=0
fail() { echo "$*"; status=1; }

"$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/out" -G "DEB;TGZ" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$scratch/out/zettelmeister_2.0-1_$(dpkg --print-architecture).deb
tgz=$scratch/out/zettelmeister-2.0-Linux.tar.gz
[ -f "$deb" ] || { echo "no package $(basename "$deb"):"; ls "$scratch/out"; exit 1; }
[ -f "$tgz" ] || fail "no tarball $(basename "$tgz")"

# What the package holds, and its fields.
listing=$(dpkg-deb -c "$deb")
for path in usr/bin/kartei usr/bin/kartexp usr/bin/kartimp usr/bin/kartrest \
            usr/share/man/man1/kartei.1.gz usr/share/man/man1/kartexp.1.gz \
            usr/share/man/man1/kartimp.1.gz usr/share/man/man1/kartrest.1.gz \
            usr/share/zettelmeister/ZMKARTEI.HLP usr/share/zettelmeister/ESCP.PRN \
            usr/share/doc/zettelmeister/README.md usr/share/doc/zettelmeister/changelog.gz \
            usr/share/doc/zettelmeister/copyright \
            usr/share/bash-completion/completions/kartei usr/share/bash-completion/completions/kartimp; do
  grep -q " \./$path\$" <<<"$listing" || fail "package lacks /$path"
done
[ "$(dpkg-deb -f "$deb" Package)" = zettelmeister ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = 2.0-1 ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
[ -n "$(dpkg-deb -f "$deb" Section)" ] || fail "no Section"
[ -n "$(dpkg-deb -f "$deb" Priority)" ] || fail "no Priority"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libncursesw' <<<"$depends" || fail "Depends lacks the curses library: $depends"
grep -q 'libc6' <<<"$depends" || fail "Depends lacks libc6: $depends"
description=$(dpkg-deb -f "$deb" Description)
grep -q 'Karteikästen' <<<"$description" || fail "Description lacks the German text"
grep -q 'card-index manager' <<<"$description" || fail "Description lacks the English text"
tar -tzf "$tgz" >"$scratch/tgz.list"
for path in bin/kartei share/zettelmeister/ZMKARTEI.HLP share/man/man1/kartei.1.gz; do
  grep -q "^zettelmeister-2.0-Linux/$path\$" "$scratch/tgz.list" || fail "tarball lacks $path"
done

# Unpacked, the programs run from where they lie.
dpkg-deb -x "$deb" "$scratch/root"
tar -xzf "$tgz" -C "$scratch"
for bin in "$scratch/root/usr/bin" "$scratch/zettelmeister-2.0-Linux/bin"; do
  for p in kartei kartexp kartimp kartrest; do
    got=$("$bin/$p" --version 2>&1) || fail "$bin/$p --version failed"
    [ "$got" = "$p (Zettelmeister) 2.0" ] || fail "$bin/$p --version: $got"
  done
done

# kartei's help file found beside the unpacked program (../share/zettelmeister),
# in a folder that holds none; the settings go to a scratch XDG_CONFIG_HOME.
work=$scratch/work
mkdir "$work"
{
  printf 'Hilfe\r\n\r\n'
  for _ in $(seq 15); do printf '\r\n'; done
} >"$work/HILFE.\$\$\$"
(cd "$work" && "$scratch/root/usr/bin/kartimp" HILFE >/dev/null 2>&1) || fail "kartimp from the package failed"
screen() { tmux -S "$socket" capture-pane -p -t main; }
wait_for() {
  for _ in $(seq 200); do
    screen | grep -qF "$1" && return 0
    sleep 0.05
  done
  echo "not shown: $1"; screen; return 1
}
wait_gone() {
  for _ in $(seq 200); do
    screen | grep -qF "$1" || return 0
    sleep 0.05
  done
  echo "still shown: $1"; screen; return 1
}
tmux -S "$socket" -f /dev/null new-session -d -s main -x 80 -y 25 \
  "cd '$work' && export TERM=screen-256color XDG_CONFIG_HOME='$scratch/config' LANG=C.UTF-8; '$scratch/root/usr/bin/kartei' HILFE; echo EXIT=\$?; sleep 30"
if wait_for "Bytes RAM frei"; then
  tmux -S "$socket" send-keys -t main Enter
  wait_for "│ HILFE" || status=1
  tmux -S "$socket" send-keys -t main F1
  wait_for "Das Menü Datei arbeitet mit ganzen Karteien" || fail "F1 did not find the help file"
  tmux -S "$socket" send-keys -t main Escape
  wait_gone "Das Menü Datei arbeitet" || status=1
  # The sample printer drivers, found there too (Config > Drucker).
  tmux -S "$socket" send-keys -t main M-c
  wait_for "Steuercodes" || status=1
  tmux -S "$socket" send-keys -t main d
  wait_for "ESCP.PRN" || fail "the sample printer drivers were not found"
  tmux -S "$socket" send-keys -t main Escape
  wait_for "LPT1 als Textdrucker" || status=1
  tmux -S "$socket" send-keys -t main Enter
  wait_gone "LPT1 als Textdrucker" || status=1
  tmux -S "$socket" send-keys -t main M-x
  wait_for "Auf Wiedersehen!" || status=1
  tmux -S "$socket" send-keys -t main Enter
  wait_for "EXIT=0" || status=1
  [ -f "$scratch/config/zettelmeister/ZMKARTEI.PRO" ] || fail "the profile did not go to XDG_CONFIG_HOME"
else
  status=1
fi
exit $status
