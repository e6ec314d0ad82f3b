#!/usr/bin/env bash
# Retain does not write through a link to the configuration file that
# belongs to another user, and its box says why. Only root can make such a
# link: run by anyone else, the test reports itself skipped.
source "$(dirname "$0")/lib.sh"
require_programs cmp
[ "$(id -u)" = 0 ] || skip "only root can make a link that belongs to another user"
cd "$WORKDIR"

link_config_file
chown -h nobody VNTL.CNF
cp -p dots/vantrel.cnf saved.cnf
start "$VANTREL"
past_title
retain_without_sound
wait_for "The file is a link that belongs to another user: it is not followed."
send x
wait_gone "Couldn't save"
quit_program
cmp -s dots/vantrel.cnf saved.cnf || fail "written through another user's link"
echo "PASS"
