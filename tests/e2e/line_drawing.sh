#!/usr/bin/env bash
# Under a locale of another character set than UTF-8 (here Latin-1, made for
# the test with localedef from the sources of Debian's "locales", which
# bash scripts/test installs), the frames come from the terminal's
# line-drawing set. Without those sources the test reports itself skipped.
source "$(dirname "$0")/lib.sh"
cd "$WORKDIR"

mkdir locales
localedef -i en_US -f ISO-8859-1 locales/en_US.ISO-8859-1 2>localedef.txt ||
  skip "localedef cannot make a Latin-1 locale (is the package locales installed?): $(cat localedef.txt)"
start "LOCPATH=$WORKDIR/locales LC_ALL=en_US.ISO-8859-1 TERM=screen $VANTREL"
wait_for_title
screen_with_colours | head -1 | grep -qF $'\x0elqqqq' || fail "no line-drawing frame"
send Enter
wait_for "Help for selected menu item"
quit_program
echo "PASS"
