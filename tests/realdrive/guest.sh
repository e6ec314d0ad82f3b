#!/usr/bin/env bash
# guest.sh [--cache DIR] [--program FILE]... [--data FILE]... [--fdc-log FILE]
#          A-DRIVE B-DRIVE COMMAND
#
# Runs COMMAND, a line of busybox sh, in an emulated PC with two 5¼-inch
# diskette drives, prints what it printed and exits with its status.
#
#   A-DRIVE, B-DRIVE  a raw image file for the drive, IMAGE:ro for a
#                     write-protected diskette, or "empty" for no diskette
#   --program FILE    an executable to run in the guest, at the same path,
#                     with the libraries ldd lists for it (and its data
#                     files when it is vantrel: the share folder beside it)
#   --data FILE       a file to put in the guest's /data, where COMMAND runs
#   --fdc-log FILE    QEMU's trace of each byte written to the diskette
#                     controller's ports, in FILE
#
# A line "guest: change a|b FILE[:ro]|empty" that COMMAND prints changes the
# diskette in that drive for the --data file FILE (write-protected with
# :ro; of the same size as the one it replaces, which the driver's data
# rate was set for), or takes it out.
#   --cache DIR       where the kernel, the diskette driver and the base of
#                     the initramfs are kept (kernel.sh), by default
#                     ./realdrive-cache
#
# The PC is QEMU's (TCG, one processor, 512 MB) booting Debian's kernel with
# an initramfs of busybox. QEMU's drives are 1.2 MB ones (drive-type 120,
# the only type that serves a 360K image as one); QEMU's controller cannot
# step such a drive twice a cylinder, so the kernel is told that they are
# 360K drives (CMOS type 1), which read 360K diskettes in single steps. The
# diskette driver is Debian's, without FDRAWCMD, with the two switches that
# make up for QEMU's controller (kernel.sh) set for the diskettes of the
# run; in the guest $FLOPPY_OPTIONS holds its parameters, and
# /lib/floppy/rawcmd/floppy.ko is the same driver with FDRAWCMD. A terminal
# description for TERM=vt100, screen or linux is there for full-screen
# programs.
#
# A failure of the harness itself (no kernel, QEMU that does not start or
# does not finish within $GUEST_TIMEOUT seconds, 600 by default) is told on
# standard error with exit status 125.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=realdrive-cache
programs=()
data=()
fdc_log=""
while [ $# -gt 0 ]; do
  case $1 in
    --cache) cache=$2; shift 2 ;;
    --program) programs+=("$2"); shift 2 ;;
    --data) data+=("$2"); shift 2 ;;
    --fdc-log) fdc_log=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -eq 3 ] || { sed -n '2,3p' "$0" | sed 's/^# /usage: /' >&2; exit 125; }
drive_a=$1 drive_b=$2 command=$3
harness_fail() { echo "guest.sh: $*" >&2; exit 125; }

# What the harness needs on the host, installed as scripts/setup does.
need=()
for package in qemu-system-x86 busybox-static; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    need+=("$package")
done
if ((${#need[@]})); then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" >&2 ||
    harness_fail "cannot install ${need[*]}"
fi

kernel=$(bash "$here/kernel.sh" "$cache") || harness_fail "no kernel to boot"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The base of the initramfs: busybox, the drivers, terminal descriptions and
# /init. It is made again when busybox, the drivers or this script change.
base=$kernel/base.cpio.gz
if [ ! -f "$base" ] || [ /bin/busybox -nt "$base" ] || [ "$here/guest.sh" -nt "$base" ]; then
  root=$work/base
  mkdir -p "$root"/{bin,dev,proc,sys,tmp,data,lib/floppy/stock,lib/floppy/rawcmd}
  cp /bin/busybox "$root/bin/busybox"
  for variant in stock rawcmd; do
    strip --strip-debug -o "$root/lib/floppy/$variant/floppy.ko" "$kernel/$variant/floppy.ko"
  done
  for term in vt100 screen linux; do
    entry=$(find /usr/share/terminfo /lib/terminfo -name "$term" 2>/dev/null | head -1)
    [ -n "$entry" ] || harness_fail "no terminal description $term"
    mkdir -p "$root/usr/share/terminfo/${term:0:1}"
    cp "$entry" "$root/usr/share/terminfo/${term:0:1}/"
  done
  cat >"$root/init" <<'EOF'
#!/bin/busybox sh
/bin/busybox --install -s /bin
export PATH=/bin:/sbin:/usr/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
mkdir -p /dev/pts
mount -t devpts devpts /dev/pts
# /tmp stays the initramfs's own, writable already: the programs are there
# at their host paths when the build tree is under /tmp.
# The diskette driver's options, for the diskettes of this run.
FLOPPY_OPTIONS=$(cat /floppy-options)
export FLOPPY_OPTIONS
eval insmod /lib/floppy/stock/floppy.ko "$FLOPPY_OPTIONS"
cd /data
echo "guest: begin"
sh /command.sh </dev/console >/dev/console 2>&1
echo "guest: exit status $?"
poweroff -f
EOF
  chmod +x "$root/init"
  (cd "$root" && find . | busybox cpio -o -H newc 2>/dev/null | gzip -1) >"$base.new"
  mv "$base.new" "$base"
fi

# This run's part: the programs with their libraries, the data, the command.
root=$work/run
mkdir -p "$root/data"
take() {  # take FILE: into the guest at the same path
  mkdir -p "$root$(dirname "$1")"
  cp -L "$1" "$root$1"
}
for program in "${programs[@]}"; do
  program=$(readlink -f "$program")
  take "$program"
  for library in $(ldd "$program" | grep -o '/[^ ]*'); do take "$library"; done
  share=$(dirname "$program")/share
  [ "$(basename "$program")" != vantrel ] || [ ! -d "$share" ] ||
    { mkdir -p "$root$share" && cp -r "$share/." "$root$share/"; }
done
for file in "${data[@]}"; do cp "$file" "$root/data/"; done
printf '%s\n' "$command" >"$root/command.sh"
# Both drives are 360K drives to the driver, which asks 250 kbps of them.
# QEMU serves nine-sector images (180K, 360K) only at 300 kbps and the
# others at 250: a drive holding one of the first gets the switch. (insmod
# passes its words on joined; the driver's own option takes quotes.)
rates=0
for unit in 0 1; do
  spec=$([ $unit = 0 ] && echo "$drive_a" || echo "$drive_b")
  [ "$spec" = empty ] && continue
  size=$(stat -c %s "${spec%:ro}") || harness_fail "no image ${spec%:ro}"
  case $size in 184320 | 368640) rates=$((rates | 1 << unit)) ;; esac
done
echo "floppy=\\\"0,1,cmos 1,1,cmos\\\" rate_250_as_300=$rates no_drive_spec=1" >"$root/floppy-options"
(cd "$root" && find . | busybox cpio -o -H newc 2>/dev/null | gzip -1) >"$work/run.cpio.gz"
cat "$base" "$work/run.cpio.gz" >"$work/initramfs.cpio.gz"

drive() {  # drive UNIT SPEC: QEMU's options for one drive
  local spec=$2 options="if=none,id=fd$1"
  case $spec in
    empty) ;;
    *:ro) options+=",format=raw,file=${spec%:ro},readonly=on" ;;
    *) options+=",format=raw,file=$spec" ;;
  esac
  echo "-drive $options -device floppy,unit=$1,drive=fd$1,drive-type=120"
}
console=$work/console.log
trace=()
[ -z "$fdc_log" ] || trace=(-trace fdc_ioport_write -D "$fdc_log")
# QEMU's monitor, for the changes of diskette the guest asks for.
mkfifo "$work/monitor.in" "$work/monitor.out"
cat "$work/monitor.out" >/dev/null &
# shellcheck disable=SC2046  # the drives' options are words
timeout --kill-after=10 "${GUEST_TIMEOUT:-600}" \
  qemu-system-x86_64 -M pc -accel tcg -smp 1 -m 512 -display none \
    -chardev "pipe,id=monitor,path=$work/monitor" -mon chardev=monitor \
    -serial "file:$console" -no-reboot -nic none \
    -kernel "$kernel/vmlinuz" -initrd "$work/initramfs.cpio.gz" \
    -append "console=ttyS0 loglevel=3 panic=-1" \
    $(drive 0 "$drive_a") $(drive 1 "$drive_b") "${trace[@]}" </dev/null &
qemu=$!
trap 'kill "$qemu" 2>/dev/null || true; rm -rf "$work"' EXIT

# "guest: change a|b FILE[:ro]|empty" puts a --data file, or nothing, into
# the drive, as a person changes diskettes; the guest polls the drive to
# see it.
changed=0
change() {
  local unit=$1 spec=$2 file="" f
  if [ "$spec" = empty ]; then
    echo "eject -f fd$unit" >"$work/monitor.in"
    return
  fi
  for f in "${data[@]}"; do [ "$(basename "$f")" != "${spec%:ro}" ] || file=$(readlink -f "$f"); done
  [ -n "$file" ] || harness_fail "the guest asks for ${spec%:ro}, which is no --data file"
  echo "change fd$unit $file raw$([ "$spec" = "${spec%:ro}" ] || echo " read-only")" >"$work/monitor.in"
}
while kill -0 "$qemu" 2>/dev/null; do
  mapfile -t requests < <(tr -d "\r" 2>/dev/null <"$console" | sed -n 's/^guest: change \([ab]\) \(.*\)$/\1 \2/p')
  for ((; changed < ${#requests[@]}; changed++)); do
    read -r unit spec <<<"${requests[changed]}"
    change "$([ "$unit" = a ] && echo 0 || echo 1)" "$spec"
  done
  sleep 0.1
done
wait "$qemu" || { tail -20 "$console" >&2 2>/dev/null; harness_fail "QEMU failed or took too long"; }

status=$(sed -n 's/^guest: exit status \([0-9]*\)\r*$/\1/p' "$console" | tail -1)
[ -n "$status" ] || { tail -40 "$console" >&2; harness_fail "the guest never finished the command"; }
sed -n '/^guest: begin/,/^guest: exit status/{/^guest: /d;p}' "$console" | tr -d '\r'
exit "$status"
