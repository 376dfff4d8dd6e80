#!/bin/sh
# systemd-analyze verify on the example unit, with the player it starts
# pointed at the built one and the built manual pages on MANPATH.
set -u
unit=$1 player=$2 mandir=$3
command -v systemd-analyze >/dev/null || { echo "no systemd-analyze"; exit 77; }
[ -f "$mandir/man1/brelvana-play.1" ] || { echo "no manual page in $mandir (help2man missing?)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# An instance of the template, as systemctl enable would make it.
sed "s|/usr/bin/brelvana-play|$player|" "$unit" >"$work/brelvana-play@show.service"
cd "$work" && MANPATH="$mandir" systemd-analyze verify "$work/brelvana-play@show.service"
