#!/usr/bin/env bash
# An operator's run: batch copies with a run log of SHA-256 figures, the
# verification of copies against the master, the log and the status line's
# word in a full-screen session, and a batch run stopped half way.
source "$(dirname "$0")/lib.sh"
require_programs sha256sum dsktrans

SAMPLES=${2:?usage: $0 path/to/vantrel path/to/samples}
cd "$WORKDIR"
cp "$SAMPLES/sample-360k.img" master.img
MASTER_SHA=$(sha256sum master.img | cut -d' ' -f1)

# The values of `field` in the log's records of `event`, one a line.
field_of() { grep "\"event\":\"$2\"" "$1" | grep -o "\"$3\":[^,}]*" | sed 's/^"[a-z_0-9]*"://; s/^"//; s/"$//'; }
count_of() { grep -c "\"event\":\"$2\"" "$1" || true; }

# Twelve raw copies.
mkdir copies
"$VANTREL" --batch 12 --log run.log -a master.img:ro -b 'copies/c-%02d.img' >out.txt 2>err.txt ||
  fail "batch run ended with $?: $(cat out.txt err.txt)"
[ "$(ls -A copies | wc -l)" = 12 ] || fail "copies/ holds $(ls -A copies)"
for n in $(seq -w 1 12); do
  cmp -s "copies/c-$n.img" master.img || fail "copy $n differs from the master"
  grep -qxF "copy $((10#$n)) of 12: copies/c-$n.img verified ($(grep -o "c-$n.img verified ([0-9.]* s)" out.txt | grep -o '[0-9.]* s'))" out.txt ||
    fail "no verified line for copy $n: $(cat out.txt)"
done
[ "$(grep -c ' verified (' out.txt)" = 12 ] || fail "not twelve verified lines"
[ "$(tail -1 out.txt)" = "12 of 12 copies verified" ] || fail "summary: $(tail -1 out.txt)"
[ ! -s err.txt ] || fail "standard error, no terminal, got: $(cat err.txt)"
[ "$(count_of run.log load)" = 1 ] && [ "$(count_of run.log copy)" = 12 ] ||
  fail "run.log holds $(wc -l <run.log) records"
[ "$(field_of run.log load sha256)" = "$MASTER_SHA" ] || fail "the load's sha256"
[ "$(field_of run.log load label)" = "SAMPLE 360K" ] || fail "the load's label"
paste <(field_of run.log copy image) <(field_of run.log copy sha256) <(field_of run.log copy source_sha256) |
  while read -r image sha source; do
    [ "$sha" = "$(sha256sum "$image" | cut -d' ' -f1)" ] || fail "$image: log says $sha"
    [ "$source" = "$MASTER_SHA" ] || fail "$image: source_sha256 $source"
  done
[ "$(field_of run.log copy result | sort -u)" = ok ] || fail "a copy record is not ok"
[ "$(field_of run.log copy copy | tr '\n' ' ')" = "1 2 3 4 5 6 7 8 9 10 11 12 " ] || fail "copy numbers"

# ImageDisk copies: the same figure, and each converts back to the master.
mkdir imd
"$VANTREL" --batch 3 --log imd.log -a master.img:ro -b 'imd/c-%02d.imd' >out.txt ||
  fail "batch run to .imd ended with $?"
[ "$(field_of imd.log copy sha256 | sort -u)" = "$MASTER_SHA" ] || fail "an .imd copy's sha256"
[ "$(field_of imd.log copy format | sort -u)" = imd ] || fail "the .imd copies' format"
for n in 1 2 3; do
  dsktrans -itype imd -otype raw "imd/c-0$n.imd" back.img >/dev/null 2>&1 || fail "dsktrans refuses c-0$n.imd"
  cmp -s back.img master.img || fail "c-0$n.imd converts back to another image"
done

# A destination that fails: failed records with their code, no file left.
mkdir bad
status=0
"$VANTREL" --batch 2 --fault b:0:0:any:80 --log bad.log -a master.img:ro -b 'bad/c-%02d.img' >out.txt || status=$?
[ $status = 1 ] || fail "a failing batch run ended with $status"
[ "$(field_of bad.log copy result | tr '\n' ' ')" = "failed failed " ] || fail "the records of the failed copies"
[ "$(field_of bad.log copy code | sort -u)" = 1 ] || fail "the failed copies' code"
[ "$(field_of bad.log copy sha256 | sort -u)" = null ] || fail "a failed copy has a figure"
[ -z "$(find bad -type f -size +0)" ] || fail "a non-empty file is left: $(ls -la bad)"
grep -qxF "copy 2 of 2: bad/c-01.img failed: code 1 (destination diskette is bad)" out.txt || fail "$(cat out.txt)"

# --verify: identical raw and ImageDisk copies, one changed byte in
# cylinder 12, head 1, sector 4.
cp master.img same.img
dsktrans -otype imd master.img same.imd >/dev/null 2>&1
cp master.img changed.img
printf '\x5a' | dd of=changed.img bs=1 seek=$((((12 * 2 + 1) * 9 + 3) * 512 + 77)) conv=notrunc 2>/dev/null
status=0
"$VANTREL" --verify master.img same.img same.imd changed.img >verify.txt || status=$?
[ $status = 1 ] || fail "--verify with a changed copy ended with $status"
printf '%s\n' "master.img: sha256 $MASTER_SHA" "same.img: identical" "same.imd: identical" \
  "changed.img: differs at cylinder 12 head 1 sector 4 (1 sector differs)" | cmp -s - verify.txt ||
  fail "--verify said: $(cat verify.txt)"
"$VANTREL" --verify master.img same.img same.imd >/dev/null || fail "identical copies: status $?"
status=0
"$VANTREL" --verify master.img 2>/dev/null || status=$?
[ $status = 2 ] || fail "--verify without copies ended with $status"

# A log that cannot be opened is refused before anything else.
status=0
"$VANTREL" --batch 1 --log no/such/folder/run.log -a master.img:ro -b x.img 2>err.txt || status=$?
[ $status = 2 ] && grep -qF "vantrel: --log no/such/folder/run.log: No such file or directory" err.txt ||
  fail "an unopenable log: status $status, $(cat err.txt)"
[ ! -e x.img ] || fail "a copy was made though the log was refused"

# A file name that is not UTF-8 is logged as Python's surrogateescape would.
"$VANTREL" --batch 1 --log latin.log -a master.img:ro -b $'caf\xe9.img' >/dev/null || fail "Latin-1 name"
[ "$(field_of latin.log copy image)" = 'caf\udce9.img' ] || fail "the Latin-1 name: $(cat latin.log)"

# A full-screen session with the log: Load A:, Copy B:, the status line's word.
mkdir screen
start "$VANTREL --log screen.log -a master.img:ro -b 'screen/copy-%02d.img'"
past_title
send c 1
wait_for "SAMPLE 360K   REPORT.TXT"
send b
wait_until "the copy's word on the status line" 30 sh -c "tmux -L '$SOCKET' capture-pane -p | sed -n 26p | grep -qE '^ copy-01.img verified \([0-9.]+ s\)   B: copy-02.img \[auto 2, blank\]'"
send Down
wait_until "the word gone at the next key" 10 sh -c "! tmux -L '$SOCKET' capture-pane -p | sed -n 26p | grep -q verified"
quit_program
[ "$(count_of screen.log load)" = 1 ] && [ "$(count_of screen.log copy)" = 1 ] || fail "screen.log: $(cat screen.log)"
[ "$(field_of screen.log load result)" = ok ] && [ "$(field_of screen.log copy result)" = ok ] || fail "screen.log results"
[ "$(field_of screen.log copy sha256)" = "$MASTER_SHA" ] || fail "the session's copy figure"
[ "$(sha256sum screen/copy-01.img | cut -d' ' -f1)" = "$MASTER_SHA" ] || fail "the session's copy"

# A failed copy says so on the status line while its box is up.
restart_tmux
start "$VANTREL -a master.img:ro -b 'screen/copy-%02d.img' --fault b:3:0:write:10"
past_title
send c 1
wait_for "SAMPLE 360K   REPORT.TXT"
send b
wait_for "Error code (F1 for help): 16" 30
status_line | grep -q '^ copy-02.img failed (code 16)   B: copy-02.img \[auto 2, blank\]' || fail "status line: $(status_line)"
send Enter
wait_gone "Copy Error"
quit_program

# A batch run in a terminal shows its progress on standard error, then the lines.
restart_tmux
mkdir live
start "$VANTREL --batch 1 --drive-speed fast -a master.img:ro -b 'live/c-%02d.img' >live.txt"
wait_for "load A:  track" 20
wait_until "the copy's progress" 20 sh -c "tmux -L '$SOCKET' capture-pane -p | grep -qE '^copy 1 of 1  track [0-9]{2} [RWVF]  0:0[0-9]\.[0-9]  \[#*\.*\]'"
expect_exit 0
grep -qE '^copy 1 of 1: live/c-01.img verified \([0-9.]+ s\)$' live.txt || fail "live.txt: $(cat live.txt)"

# SIGINT half way: the copy in progress is abandoned, the summary printed.
mkdir stopped
"$VANTREL" --batch 9 --drive-speed fast -a master.img:ro -b 'stopped/c-%02d.img' >stop.txt 2>&1 &
pid=$!
wait_until "the first copy" 30 grep -q "copy 1 of 9" stop.txt
kill -INT $pid
status=0
wait $pid || status=$?
[ $status = 130 ] || fail "SIGINT: status $status"
[ "$(ls -A stopped)" = c-01.img ] || fail "left in stopped/: $(ls -A stopped)"
grep -qxF "stopped by SIGINT after 1 of 9 copies: 1 verified, 0 failed" stop.txt || fail "stop.txt: $(cat stop.txt)"
echo "operator: ok"
