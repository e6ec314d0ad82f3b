#!/usr/bin/env bash
# Fails, naming the files, when any C++ source of the project is not laid
# out as .clang-format says (`clang-format -i FILE` mends one).
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
bad=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if ((${#bad[@]})); then
  echo "not formatted (clang-format -i): ${bad[*]}"
  exit 1
fi
echo "${#files[@]} files formatted"
