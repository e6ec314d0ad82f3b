#!/usr/bin/env bash
# The drives take time at the default speed, and the terminal shows each
# state of the progress line: a recording of what Vantrel writes to the
# terminal during a load shows the track counter at every value from 00 to
# 39 with the letter R; during a copy with forced formatting, F, W and V.
# Keys typed while a drive works wait for the program; F12 is refused.
source "$(dirname "$0")/lib.sh"

SAMPLES=${2:?usage: $0 path/to/vantrel path/to/samples}
cd "$WORKDIR"

# The progress cells, screen row 13, columns 49 to 51 (track digits and
# activity letter), each time a run of characters written to the terminal
# ends: replayed from a recording by following the cursor.
progress_states() {
  perl -e '
    local $/; my $out = <STDIN>;
    my ($row, $col, $srow, $scol, $last, $dirty) = (1, 1, 1, 1, " ", 0);
    my %cell;
    sub put { my ($ch) = @_; $cell{"$row,$col"} = $ch; $last = $ch; $col++; $dirty = 1 if $row == 13; }
    sub snap { print join("", map { $cell{"13,$_"} // " " } 49 .. 51), "\n" if $dirty; $dirty = 0; }
    while ($out =~ /\G(?:\e\[([?>]?)([\d;]*)([\x40-\x7e])|\e([78M])|\e[()*+][\x20-\x7e]|\e[\x20-\x7e]|([\x20-\x7e])|[\xc0-\xff][\x80-\xbf]*|(\r)|(\n)|(\x08)|[\x00-\xff])/gc) {
      if (defined $3) {
        snap();
        next if $1 ne "";
        my @n = split /;/, $2;
        my $n = $n[0] || 1;
        if ($3 eq "H" || $3 eq "f") { ($row, $col) = ($n[0] || 1, $n[1] || 1); }
        elsif ($3 eq "A") { $row -= $n; } elsif ($3 eq "B") { $row += $n; }
        elsif ($3 eq "C") { $col += $n; } elsif ($3 eq "D") { $col -= $n; }
        elsif ($3 eq "G" || $3 eq "`") { $col = $n; } elsif ($3 eq "d") { $row = $n; }
        elsif ($3 eq "b") { put($last) for 1 .. $n; snap(); }
        elsif ($3 eq "X") { $cell{"$row," . ($col + $_)} = " " for 0 .. $n - 1; }
        elsif ($3 eq "K") { $cell{"$row,$_"} = " " for $col .. 80; }
        elsif ($3 eq "J" && ($n[0] // 0) == 2) { %cell = (); }
      } elsif (defined $4) {
        snap();
        if ($4 eq "7") { ($srow, $scol) = ($row, $col); }
        elsif ($4 eq "8") { ($row, $col) = ($srow, $scol); }
        else { $row--; }
      } elsif (defined $5) { put($5); }
      elsif (defined $6) { snap(); $col = 1; }
      elsif (defined $7) { snap(); $row++; }
      elsif (defined $8) { snap(); $col--; }
      elsif (substr($out, pos($out) - 1, 1) =~ /[\xc0-\xff\x80-\xbf]/) { put("?"); }
      else { snap(); }
    }
    snap();' < "$1"
}

record() { tmux -L "$SOCKET" pipe-pane -o "cat >> $WORKDIR/$1"; }
stop_recording() { tmux -L "$SOCKET" pipe-pane; }

start "$VANTREL -a $SAMPLES/sample-360k.img:ro -b copy.img"
past_title
send c
wait_for "1 Load A:"
record load.out
send 1
wait_for "Abbreviated Directory" 30
stop_recording
progress_states load.out > load.states
for track in $(seq -w 0 39); do
  grep -q "^${track}R$" load.states || fail "the load never showed track $track with R"
done

# Forced formatting on, then a copy to the blank in B:.
send f
wait_for "Force the format of diskettes"
send y
wait_gone "Forced Format Option"
record copy.out
send b
wait_for "Copying Disk"
wait_gone "Copying Disk" 30
stop_recording
progress_states copy.out > copy.states
for letter in F W V; do
  grep -q "^[0-3][0-9]$letter$" copy.states || fail "the copy never showed the letter $letter"
done
for track in $(seq -w 0 39); do
  grep -q "^${track}F$" copy.states || fail "the copy never showed track $track being formatted"
done
quit_program
cmp -s copy.img "$SAMPLES/sample-360k.img" || fail "the copy differs from the source"

# Real drives: a load (of 160K, 17 s) takes long enough to type into. F12 is refused with a
# word on the status line; "d", typed meanwhile, opens the directory once
# the load is done.
restart_tmux
start "$VANTREL --drive-speed real -a $SAMPLES/sample-160k.img:ro"
past_title
status_line | grep -q "real drives  F12 diskettes" || fail "the status line does not name the speed"
send c
wait_for "1 Load A:"
send 1
wait_for "Reading Disk"
send F12
wait_for "F12: drive busy"
send d
screen_text | grep -q "Reading Disk" || fail "the load stopped for F12"
screen_text | grep -q "Change the diskette" && fail "F12 opened its prompt during the load"
wait_for "In-Memory Directory" 40
status_line | grep -q "real drives  F12 diskettes" || fail "F12 stays refused after the load"
echo "timing: ok"
