#!/usr/bin/env bash
# Writes the manual page vantrel.1: the template, with the synopsis, the
# description and the options taken from `vantrel --help`, so that the two
# always say the same.
# usage: man_page.sh VANTREL TEMPLATE OUTPUT
#
# The options of --help become tagged paragraphs; what their text sets out
# keeps its shape:
#   "- item" at the text's column         a bulleted list
#   "  WORD   text" two columns further   a table row: WORD, and its text
#                                         (continued further right)
#   "  anything else" two columns further a line of its own, indented as
#                                         there (a syntax, an example)
set -euo pipefail
vantrel=$1 template=$2 output=$3

"$vantrel" --help | awk '
  # A line of text as roff: backslashes and minus signs as such, a leading
  # dot or quote not taken for a request, a number and its unit ("25 s")
  # never parted at the end of a line.
  function roff(text) {
    gsub(/\\/, "\\e", text); gsub(/-/, "\\-", text)
    if (text ~ /^[.'"'"']/) text = "\\&" text
    while (match(text, /[0-9] s([ ,;)]|$)/))
      text = substr(text, 1, RSTART) "\\~" substr(text, RSTART + 2)
    return text
  }
  # A list, table or lines of their own inside the paragraph of an option:
  # from the column of its text (a list) or two further (as in --help),
  # without blank lines between the items.
  function open_block(kind) {
    if (block == kind) return
    close_block()
    options = options ".RS\n" (kind == "list" ? "" : ".RS 2n\n") ".PD 0\n"
    block = kind
  }
  function close_block() {
    if (block != "") options = options ".PD\n.RE\n" (block == "list" ? "" : ".RE\n")
    block = ""
    after_block = 1
  }
  part == 0 && $0 != "" { sub(/^usage: vantrel */, ""); sub(/^ +/, ""); synopsis = synopsis " " roff($0); next }
  /^$/ { part++; next }
  /^  [^ ]/ {
    close_block()
    after_block = 0
    tag = substr($0, 3, 20); sub(/ +$/, "", tag)
    options = options ".TP\n.B " roff(tag) "\n" roff(substr($0, 23)) "\n"; next
  }
  substr($0, 1, 22) ~ /^ +$/ && length($0) > 22 {
    text = substr($0, 23)
    indent = match(text, /[^ ]/) - 1
    sub(/^ +/, "", text)
    if (indent == 0 && text ~ /^- /) {
      open_block("list")
      options = options ".IP \\(bu 2\n" roff(substr(text, 3)) "\n"
    } else if (indent == 0) {
      # Text after a list, a table or a line of its own goes on as a
      # paragraph of the option.
      if (block != "") close_block()
      if (after_block) options = options ".IP\n"
      after_block = 0
      options = options roff(text) "\n"
    } else if (indent == 2 && block == "list") {
      options = options roff(text) "\n"
    } else if (indent == 2 && match(text, /^[A-Za-z]+  +/)) {
      column = RLENGTH
      if (block != "table") { open_block("table"); width = column }
      options = options ".TP " width "n\n.B " roff(substr(text, 1, index(text, " ") - 1)) "\n" \
                roff(substr(text, column + 1)) "\n"
    } else if (indent == 2) {
      open_block("lines")
      options = options roff(text) "\n.br\n"
    } else {
      options = options roff(text) "\n"
    }
    next
  }
  { description[part] = description[part] roff($0) "\n" }
  END {
    close_block()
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
