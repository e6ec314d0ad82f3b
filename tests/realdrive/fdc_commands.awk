# fdc_commands.awk: QEMU's trace of the bytes written to the diskette
# controller's ports (guest.sh --fdc-log) as the read, write and format
# commands the controller was given, one a line:
#   seek UNIT TRACK
#   read UNIT CYLINDER HEAD
#   write UNIT CYLINDER HEAD
#   format UNIT CYLINDER HEAD SECTORS SIZE-CODE FILL
# A read's or write's cylinder is the one its sectors' address fields
# name; a format's is the track where the last seek or recalibration left
# the unit's head. A byte that starts no command the driver sends is an
# error.

function hex(text,   value, i) {
  value = 0
  text = tolower(substr(text, 3))
  for (i = 1; i <= length(text); i++)
    value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
  return value
}

function finish(   unit) {
  unit = p[1] % 4
  if (op == 7) cylinder[unit] = 0                   # recalibrate
  else if (op == 15) {                              # seek
    cylinder[unit] = p[2]
    print "seek", unit, p[2]
  }
  else if (op == 6) print "read", unit, p[2], p[3]  # read data
  else if (op == 5) print "write", unit, p[2], p[3] # write data
  else if (op == 13)                                # format track
    print "format", unit, cylinder[unit] + 0, int(p[1] / 4) % 2, p[3], p[2], p[5]
}

BEGIN {
  # The parameter bytes of each command the driver may send, by the
  # command's low five bits (the high three are options of reads and writes).
  params[2] = 8   # read track
  params[3] = 2   # specify
  params[4] = 1   # sense drive status
  params[5] = 8   # write data
  params[6] = 8   # read data
  params[7] = 1   # recalibrate
  params[8] = 0   # sense interrupt status
  params[9] = 8   # write deleted data
  params[10] = 1  # read ID
  params[12] = 8  # read deleted data
  params[13] = 5  # format track
  params[14] = 0  # dump registers
  params[15] = 2  # seek
  params[16] = 0  # version
  params[18] = 1  # perpendicular mode
  params[19] = 3  # configure
  params[20] = 0  # lock, unlock
  params[22] = 8  # verify
  params[24] = 0  # part ID
  need = 0
}

$1 == "fdc_ioport_write" {
  reg = hex($4)
  value = hex($6)
  # A reset (DOR bit 2 low, or DSR bit 7) ends any command under way.
  if ((reg == 2 && int(value / 4) % 2 == 0) || (reg == 4 && value >= 128)) { need = 0; next }
  if (reg != 5) next
  if (need > 0) {
    p[++got] = value
    if (--need == 0) finish()
    next
  }
  op = value % 32
  if (!(op in params) || value == 142) {  # 8Eh: the 82078's drive set-up, switched off
    printf "fdc_commands.awk: byte %02Xh starts no command\n", value > "/dev/stderr"
    failed = 1
    exit 1
  }
  got = 0
  need = params[op]
  if (need == 0) finish()
}

END { if (failed) exit 1 }
