#!/usr/bin/env bash
# The manual page says what --help says, word by word, and as man shows it
# at 80 columns it keeps the shape of --help: a tagged paragraph for each
# option, bulleted items whose lines hang under their text, lines of their
# own where --help sets a syntax or an example apart, tables whose rows keep
# their two columns. groff and man render it without a complaint.
set -euo pipefail
VANTREL=${1:?usage: $0 path/to/vantrel path/to/vantrel.1}
PAGE=${2:?usage: $0 path/to/vantrel path/to/vantrel.1}
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in man groff; do
  command -v $tool >/dev/null ||
    { echo "SKIPPED: $tool is not installed (bash scripts/test installs man-db)"; exit 77; }
done
help=$("$VANTREL" --help)

# Every option, as a tagged paragraph.
tags=$(printf '%s\n' "$help" | sed -n 's/^  \([^ ].\{0,19\}[^ ]\) \{2,\}.*/\1/p')
while IFS= read -r tag; do
  grep -qxF ".B ${tag//-/\\-}" "$PAGE" || fail "no paragraph for $tag"
done <<<"$tags"

warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$PAGE" 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"
rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$PAGE" 2>&1)
man_options=$(printf '%s\n' "$rendered" | sed -n '/^OPTIONS$/,/^[A-Z]/{/^[A-Z]/d;p}')
[ -n "$man_options" ] || fail "man -l shows no OPTIONS section"
help_options=$(printf '%s\n' "$help" | awk 'NF == 0 { part++; next } part == 2')

# The same words in the same order, list marks aside.
words() { sed 's/^ *[-•] //' | tr -s ' \n' '\n\n' | sed '/^$/d'; }
expected=$(words <<<"$help_options")
actual=$(words <<<"$man_options")
[ "$expected" = "$actual" ] || fail "the options' words differ from --help:
$(diff <(echo "$expected") <(echo "$actual") || true)"

# Both as "@TAG" and the lines of its text, each from the column where the
# option's text begins: column 23 of --help, the paragraph's column in man
# (14; a short tag shares its line with the text).
help_lines() {
  awk '/^  [^ ]/ { tag = substr($0, 3, 20); sub(/ +$/, "", tag); print "@" tag }
       { print substr($0, 23) }' <<<"$help_options"
}
man_lines() {
  awk -v tags="$tags" '
    BEGIN { n = split(tags, list, "\n") }
    /^       [^ ]/ {
      for (i = 1; i <= n; i++)
        if (index(substr($0, 8), list[i]) == 1) { print "@" list[i]; break }
      if (length($0) > 14 && substr($0, 8, 7) !~ / $/) { print "misplaced text: " $0; next }
    }
    NF > 0 && length($0) > 14 { print substr($0, 15) }' <<<"$man_options"
}
# The shape of each option's text: its paragraphs, bullets, rows (with the
# column of their text) and lines of their own; a line that continues a
# bullet or a row must start under its text.
shape() {
  awk '
    /^@/ { print; last = ""; hang = -1; next }
    { match($0, /[^ ]/); at = RSTART - 1; text = substr($0, RSTART) }
    at == 0 && text ~ /^(-|•) / { print "bullet"; last = "bullet"; hang = 2; next }
    at == 0 { if (last != "text") print "text"; last = "text"; hang = -1; next }
    at == 2 && match(text, /^[A-Za-z]+  +/) {
      hang = 2 + RLENGTH; last = "row"
      print "row " substr(text, 1, index(text, " ") - 1) " text at " hang; next
    }
    at == hang { next }
    at == 2 { print "line: " text; last = "line"; hang = -1; next }
    { print "misplaced at " at ": " text }'
}
expected=$(help_lines | shape)
actual=$(man_lines | shape)
[ "$expected" = "$actual" ] || fail "man lays the options out otherwise than --help:
$(diff <(echo "$expected") <(echo "$actual") || true)"
grep -q "^bullet$" <<<"$actual" && grep -q "^row .* text at " <<<"$actual" &&
  grep -q "^line: " <<<"$actual" || fail "no list, table or line of its own left to check"
echo "PASS"
