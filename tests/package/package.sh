#!/usr/bin/env bash
# The Debian package: scripts/package makes it from a release build and
# lintian finds no error in it (the script fails on one); its last line
# names it. It holds the program under /usr/bin, the help, manual and
# sample diskettes under /usr/share/vantrel, the compressed manual page and
# the copyright file, nothing outside /usr; its Depends, found from the
# binary's libraries, name libdsk and ncurses. Unpacked as dpkg unpacks it,
# the program finds its help from any folder.
set -euo pipefail
REPO=${1:?usage: $0 path/to/repo build-folder}
BUILD=${2:?usage: $0 path/to/repo build-folder}
# Where the unpacked package puts the program: the end-to-end helpers run it.
set -- "$BUILD/root/usr/bin/vantrel"
source "$REPO/tests/e2e/lib.sh"

# The release build users install, with no warning let through.
output=$(BUILD="$BUILD" VANTREL_WERROR=ON bash "$REPO/scripts/package" 2>"$WORKDIR/package.log") ||
  { cat "$WORKDIR/package.log" >&2; fail "scripts/package failed"; }
deb=$(tail -1 <<<"$output")
[[ $deb == *.deb && -f $deb ]] || fail "the last line names no package: $output"

depends=$(dpkg-deb -f "$deb" Depends)
grep -q "libdsk" <<<"$depends" && grep -q "libncurses" <<<"$depends" ||
  fail "Depends lacks libdsk or ncurses: $depends"
contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for file in usr/bin/vantrel usr/share/vantrel/VNTLHelp.INX usr/share/vantrel/VNTLHelp.TXT \
            usr/share/vantrel/VNTLMan.INX usr/share/vantrel/VNTLMan.TXT \
            usr/share/vantrel/samples/sample-160k.img usr/share/vantrel/samples/sample-360k.img \
            usr/share/man/man1/vantrel.1.gz usr/share/doc/vantrel/copyright; do
  grep -qxF "./$file" <<<"$contents" || fail "the package lacks /$file"
done
outside=$(grep -v '^\./usr/' <<<"$contents" | grep -vx '\./' || true)
[ -z "$outside" ] || fail "the package puts files outside /usr: $outside"

rm -rf "$BUILD/root"
dpkg-deb -x "$deb" "$BUILD/root"
zcat "$BUILD/root/usr/share/man/man1/vantrel.1.gz" | grep -q '^\.TH VANTREL 1' ||
  fail "the compressed manual page is not vantrel(1)"
cd "$WORKDIR"
start "$VANTREL"
wait_for_title
send F1
wait_for "Welcome to Vantrel"
send Escape
wait_gone "Context Sensitive Help"
send Enter
wait_for "Help for selected menu item"
quit_program
echo "PASS: $deb"
