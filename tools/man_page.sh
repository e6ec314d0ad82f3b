#!/usr/bin/env bash
# Writes the manual page vantrel.1: the template, with the synopsis, the
# description and the options taken from `vantrel --help`, so that the two
# always say the same.
# usage: man_page.sh VANTREL TEMPLATE OUTPUT
set -euo pipefail
vantrel=$1 template=$2 output=$3

# The help text as roff: the usage, the paragraphs around the options, and
# one tagged paragraph per option (continued lines that begin a list item or
# are indented further keep their line break).
"$vantrel" --help | awk '
  function roff(text) {
    gsub(/\\/, "\\e", text); gsub(/-/, "\\-", text)
    sub(/^[.'"'"']/, "\\\\&&", text)
    return text
  }
  part == 0 && $0 != "" { sub(/^usage: vantrel */, ""); sub(/^ +/, ""); synopsis = synopsis " " roff($0); next }
  /^$/ { part++; next }
  /^  [^ ]/ {
    tag = substr($0, 3, 20); sub(/ +$/, "", tag)
    options = options ".TP\n.B " roff(tag) "\n" roff(substr($0, 23)) "\n"; next
  }
  substr($0, 1, 22) ~ /^ +$/ && length($0) > 22 {
    text = substr($0, 23)
    if (text ~ /^(- | )/) { options = options ".br\n"; sub(/^ +/, "", text) }
    options = options roff(text) "\n"; next
  }
  { description[part] = description[part] roff($0) "\n" }
  END {
    printf "%s", "@SYNOPSIS@\n.B vantrel\n" substr(synopsis, 2) "\n"
    printf "%s", "@DESCRIPTION@\n" description[1] ".PP\n" description[3]
    printf "%s", "@OPTIONS@\n" options
  }' > "$output.parts"

version=$("$vantrel" --version | sed 's/^vantrel //')
awk -v version="$version" '
  FNR == NR { if ($0 ~ /^@[A-Z]+@$/) key = $0; else part[key] = part[key] $0 "\n"; next }
  /^@[A-Z]+@$/ { printf "%s", part[$0]; next }
  { gsub(/@VERSION@/, version); print }
' "$output.parts" "$template" > "$output"
rm -f "$output.parts"
