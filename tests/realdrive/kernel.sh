#!/usr/bin/env bash
# kernel.sh CACHE-DIR
#
# Makes, once per kernel version, what the emulated PC of the real-drive
# tests boots: the kernel of Debian's linux-image-amd64 and its diskette
# driver, built out of tree from Debian's linux-source as Debian builds it
# (without FDRAWCMD), plus a second build with FDRAWCMD for the probe. Both
# take two module parameters that make up for QEMU's diskette controller,
# off by default so that the module is otherwise Debian's:
#   rate_250_as_300  bit N set: drive N is given 300 kbps when 250 kbps is
#                    asked, since QEMU serves the images of nine-sector
#                    formats (180K, 360K) only at 300 kbps in its 5¼-inch
#                    drives (and those of eight-sector ones at 250);
#   no_drive_spec    never sends the 82078's drive set-up command (8Eh),
#                    whose parameter bytes QEMU counts wrongly, so that the
#                    controller would hang.
# Nothing of the kernel is kept in the repository: the packages are fetched
# with apt-get download into CACHE-DIR/debs, and what is built lands in
# CACHE-DIR/kernel-VERSION-RECIPE/: vmlinuz, stock/floppy.ko, rawcmd/floppy.ko.
# Prints that folder.
set -euo pipefail
cache=$(mkdir -p "$1" && cd "$1" && pwd)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
kernel_version() {
  apt-cache depends linux-image-amd64 2>/dev/null |
    sed -n 's/.*Depends: linux-image-\(.*-amd64\)$/\1/p' | head -1
}
kver=$(kernel_version)
[ -n "$kver" ] || { $sudo apt-get update -qq && kver=$(kernel_version); }
[ -n "$kver" ] || { echo "kernel.sh: apt knows no linux-image-amd64" >&2; exit 1; }
# A change to this recipe makes a new build.
out=$cache/kernel-$kver-$(sha256sum "$0" | cut -c1-12)
if [ -f "$out/stock/floppy.ko" ] && [ -f "$out/rawcmd/floppy.ko" ] && [ -f "$out/vmlinuz" ]; then
  echo "$out"
  exit 0
fi

version=$(apt-cache show "linux-image-$kver" | sed -n 's/^Version: //p' | head -1)
series=${kver%%-*}          # 6.1.0
series=${series%.*}         # 6.1
abi=${kver%-amd64}          # 6.1.0-58
packages=("linux-image-$kver=$version" "linux-headers-$kver=$version"
          "linux-headers-$abi-common=$version" "linux-kbuild-$series=$version"
          "linux-source-$series=$version")
mkdir -p "$cache/debs"
deb() { ls "$cache/debs/$1"_*"$version"_*.deb 2>/dev/null | head -1; }
fetch() {
  (cd "$cache/debs" && apt-get download -qq -o APT::Sandbox::User=root "$@")
}
missing=()
for p in "${packages[@]}"; do [ -n "$(deb "${p%%=*}")" ] || missing+=("$p"); done
if ((${#missing[@]})); then
  fetch "${missing[@]}" || { $sudo apt-get update -qq && fetch "${missing[@]}"; }
  find "$cache/debs" -name '*.deb' ! -name "*_${version}_*" -delete  # an older kernel's
fi

work=$(mktemp -d "$cache/build.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root" "$work/stock" "$work/rawcmd"
for p in "linux-headers-$kver" "linux-headers-$abi-common" "linux-kbuild-$series"; do
  dpkg-deb -x "$(deb "$p")" "$work/root"
done
dpkg-deb --fsys-tarfile "$(deb "linux-image-$kver")" |
  tar -xO "./boot/vmlinuz-$kver" >"$work/vmlinuz"
dpkg-deb --fsys-tarfile "$(deb "linux-source-$series")" |
  tar -xO "./usr/src/linux-source-$series.tar.xz" |
  tar -xJO "linux-source-$series/drivers/block/floppy.c" >"$work/stock/floppy.c"

# The two switches. Each edit must find its place exactly once.
edit() {
  perl -0pi -e "\$n = s/$1/$2/g; die \"kernel.sh: floppy.c has no single place for $3\\n\" unless \$n == 1" \
    "$work/stock/floppy.c"
}
edit '(\nstatic void fdc_specify\(int fdc, int drive\)\n)' \
     '\nstatic unsigned int rate_250_as_300;\nmodule_param(rate_250_as_300, uint, 0444);\nstatic bool no_drive_spec;\nmodule_param(no_drive_spec, bool, 0444);\n\nstatic int dcr_rate(void)\n{\n\tint rate = raw_cmd->rate & 3;\n\n\treturn rate == 2 && (rate_250_as_300 >> current_drive & 1) ? 1 : rate;\n}\n$1' \
     'the parameters'
edit '\tif \(fdc_state\[fdc\]\.version >= FDC_82078\) \{\n(\t\t\t\/\* chose the default rate table)' \
     '\tif (!no_drive_spec && fdc_state[fdc].version >= FDC_82078) {\n$1' \
     'the 82078 drive set-up'
edit '(static int fdc_dtr\(void\)\n\{\n(?:.*\n)*?\t\/\* If data rate not already set to desired value, set it\. \*\/\n)\tif \(\(raw_cmd->rate & 3\) == (fdc_state\[current_fdc\]\.dtr\)\n(?:.*\n)*?\t\/\* Set dtr \*\/\n)\tfdc_outb\(raw_cmd->rate & 3, (current_fdc, FD_DCR\);\n(?:.*\n)*?)\tfdc_state\[current_fdc\]\.dtr = raw_cmd->rate & 3;' \
     '$1\tif (dcr_rate() == $2\tfdc_outb(dcr_rate(), $3\tfdc_state[current_fdc].dtr = dcr_rate();' \
     'the data rate'
cp "$work/stock/floppy.c" "$work/rawcmd/floppy.c"
echo 'obj-m := floppy.o' >"$work/stock/Kbuild"
printf 'obj-m := floppy.o\nccflags-y := -DCONFIG_BLK_DEV_FD_RAWCMD\n' >"$work/rawcmd/Kbuild"

headers=$work/root/usr/src/linux-headers-$kver
# The headers name their common half by its installed path.
sed -i "s|/usr/src/|$work/root/usr/src/|" "$headers/Makefile"
for variant in stock rawcmd; do
  make -s -C "$headers" M="$work/$variant" modules >"$work/$variant.log" 2>&1 ||
    { cat "$work/$variant.log" >&2; echo "kernel.sh: the $variant floppy module does not build" >&2; exit 1; }
done

rm -rf "$cache"/kernel-*
mkdir -p "$out/stock" "$out/rawcmd"
cp "$work/stock/floppy.ko" "$out/stock/"
cp "$work/rawcmd/floppy.ko" "$out/rawcmd/"
mv "$work/vmlinuz" "$out/vmlinuz"
echo "$out"
