#!/usr/bin/env bash
# Damaged archives and odd devices never take the program down. Every
# archive of the damaged set (tools/damaged_archives), given at start-up in
# A: or B:, is refused on one line naming it with exit status 2, or taken;
# given through F12, it is refused on the status line or taken, and the
# program goes on; one that is taken loads or fails with "Read Error". The
# unspoilt images of the set are taken and load; no damaged one gives a
# copy.
# Terminals, /dev/null and /dev/zero are refused at once with the true
# reason, at start-up and through F12; no autoloader claim is left behind.
source "$(dirname "$0")/lib.sh"

SAMPLES=${2:?usage: $0 path/to/vantrel path/to/samples path/to/damaged_archives}
MAKER=${3:?usage: $0 path/to/vantrel path/to/samples path/to/damaged_archives}
cd "$WORKDIR"
mkdir copies
"$MAKER" damaged
archives=(damaged/*)
[ ${#archives[@]} -ge 20 ] || fail "the damaged set has only ${#archives[@]} archives"

# run_without_terminal ARGUMENT...: sets STATUS and OUTPUT.
run_without_terminal() {
  OUTPUT=$("$VANTREL" "$@" </dev/null 2>&1) && STATUS=0 || STATUS=$?
}

# 1. At start-up, in A: or B: beside an autoloader: a one-line refusal
# naming the file, or an archive taken (the program then goes on to ask
# for a terminal).
taken=()
for file in "${archives[@]}"; do
  for drive in A B; do
    if [ $drive = A ]; then
      run_without_terminal -a "$file" -b 'copies/c-%02d.img'
    else
      run_without_terminal -a 'copies/c-%02d.img' -b "$file"
    fi
    [ $STATUS -lt 128 ] || fail "$file in $drive: the program died of signal $((STATUS - 128))"
    if [ $STATUS -eq 2 ]; then
      [ "$(wc -l <<<"$OUTPUT")" -eq 1 ] || fail "$file in $drive: refused on more than a line: $OUTPUT"
      grep -qF "$file" <<<"$OUTPUT" || fail "$file in $drive: the refusal does not name it: $OUTPUT"
    elif [ $STATUS -eq 1 ] && grep -q "needs a terminal" <<<"$OUTPUT"; then
      [ $drive = A ] && taken+=("$file")
    else
      fail "$file in $drive: exit status $STATUS: $OUTPUT"
    fi
    [ -z "$(ls -A copies)" ] || fail "$file in $drive: an autoloader claim was left: $(ls copies)"
  done
done
echo "taken at start-up: ${taken[*]:-none}"
for file in damaged/good-*; do
  [[ " ${taken[*]} " == *" $file "* ]] || fail "the unspoilt $file was refused at start-up"
done

# No damaged archive is the source of a copy: a batch run of one copy from
# each is refused or fails its load, and leaves no file.
for file in "${archives[@]}"; do
  [[ $file == damaged/good-* ]] && continue
  run_without_terminal --batch 1 -a "$file" -b 'copies/c-%02d.img'
  [ $STATUS -eq 1 ] || [ $STATUS -eq 2 ] || fail "a copy from $file: exit status $STATUS: $OUTPUT"
  [ -z "$(ls -A copies)" ] || fail "a copy from $file left $(ls copies)"
done

# 2. Devices that are no diskette drives, at start-up: refused at once.
for device in /dev/tty /dev/null /dev/zero; do
  started=$(date +%s%N)
  run_without_terminal -a "$device"
  elapsed=$((($(date +%s%N) - started) / 1000000))
  [ $STATUS -eq 2 ] || fail "-a $device: exit status $STATUS: $OUTPUT"
  grep -qF "$device is a character device, not a diskette image or drive" <<<"$OUTPUT" ||
    fail "-a $device: refused for another reason: $OUTPUT"
  [ $elapsed -lt 1000 ] || fail "-a $device: refused after $elapsed ms"
done

# 3. Through F12, with an autoloader in B: the program goes on after each.
start "$VANTREL -a $SAMPLES/sample-360k.img:ro -b 'copies/c-%02d.img'"
past_title

# offer DRIVE FILE: F12 offers FILE to DRIVE; ends with the prompt closed,
# the file refused (its reason seen, then cancelled) or taken.
offer() {
  insert "$1" "$2" 20
  if shows "$2"; then
    REFUSED=$(status_rows)
    send x  # any key: the prompt is back, the name in it
    wait_for "image file"
    send Escape
    wait_gone "image file"
  else
    REFUSED=""
  fi
}
status_rows() { screen_text | tail -n +20; }
# A load has ended: in "Read Error", or with A: holding the source.
load_ended() { shows "Read Error" || status_line | grep -q "^ A: .*src"; }

for file in "${archives[@]}"; do
  offer b "$file"
  program_pid >/dev/null || fail "F12 with $file: the program is gone"
  if [ -z "$REFUSED" ]; then
    status_line | grep -qF "B: $(basename "$file")" || fail "F12 with $file: neither refused nor in B:"
  fi
done

for device in /dev/tty /dev/null /dev/zero; do
  offer a "$device"
  [ -n "$REFUSED" ] || fail "F12 took $device"
  grep -qF "character device" <<<"$REFUSED" || fail "F12 refused $device for another reason: $REFUSED"
done

# A damaged archive that is taken loads, or fails with "Read Error".
for file in "${taken[@]}"; do
  offer a "$file"
  [ -z "$REFUSED" ] || continue
  send c 1
  wait_until "the load of $file to end" 30 load_ended
  if shows "Read Error"; then
    [[ "$file" != damaged/good-* ]] || fail "the unspoilt $file did not load"
    send Enter
    wait_gone "Read Error"
  fi
  wait_for "1 Load A:"
  send Escape
  wait_gone "1 Load A:"
done

# The sample still loads, and no claim is left once the program ends.
offer a "$SAMPLES/sample-360k.img:ro"
send c 1
wait_for "SAMPLE 360K" 30
quit_program
[ -z "$(ls -A copies)" ] || fail "an autoloader claim was left: $(ls copies)"
echo "PASS"
