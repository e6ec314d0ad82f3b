#!/usr/bin/env bash
# check_format.sh [SOURCE-DIR [CLANG-FORMAT]]
#
# Fails, naming the files, when any C++ source of the project is not laid
# out as .clang-format says (`clang-format-14 -i FILE` mends one). The
# clang-format is the one of the clang that builds the fuzz targets: each
# version lays code out a little differently.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
clang_format=${2:-clang-format-14}
command -v "$clang_format" >/dev/null || { echo "$clang_format is not installed"; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
bad=()
for f in "${files[@]}"; do
  "$clang_format" --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if ((${#bad[@]})); then
  echo "not formatted ($clang_format -i): ${bad[*]}"
  exit 1
fi
echo "${#files[@]} files formatted"
