#!/usr/bin/env bash
# include_graph.sh [SRC-DIR]
#
# Prints which folders of src/ include headers of which others, one line per
# folder ("menus -> config help screen"), and fails, naming the folders, when
# those includes form a cycle.
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
cd "$src"

# "folder included-folder" for every include of another folder's header.
edges=$(grep -ro '^#include "[a-z_]*/' --include='*.h' --include='*.cpp' -- */ |
        sed -E 's|^([a-z_]+)/+[^:]*:#include "([a-z_]+)/$|\1 \2|' |
        awk '$1 != $2' | sort -u)

for folder in */; do
  folder=${folder%/}
  echo "$folder -> $(awk -v f="$folder" '$1 == f { printf "%s ", $2 }' <<<"$edges")"
done

if ! loop=$(tsort <<<"$edges" 2>&1 >/dev/null); then
  echo "include cycle between folders:" >&2
  echo "$loop" >&2
  exit 1
fi
