#!/usr/bin/env bash
# The manual page says what --help says, option by option and line by line,
# and renders without a complaint from groff or man.
set -euo pipefail
VANTREL=${1:?usage: $0 path/to/vantrel path/to/vantrel.1}
PAGE=${2:?usage: $0 path/to/vantrel path/to/vantrel.1}
fail() { echo "FAIL: $*" >&2; exit 1; }
help=$("$VANTREL" --help)

# Every option, as a tagged paragraph.
while IFS= read -r tag; do
  grep -qxF ".B ${tag//-/\\-}" "$PAGE" || fail "no paragraph for $tag"
done < <(printf '%s\n' "$help" | sed -n 's/^  \([^ ].\{0,19\}[^ ]\) \{2,\}.*/\1/p')

# Every line of the options' text, in the same order.
expected=$(printf '%s\n' "$help" | sed -n '/^$/,${/^  [- A-Z]/!d;s/^ \{2\}[^ ].\{19\}//;s/^ *//;s/\\/\\e/g;s/-/\\-/g;p}')
actual=$(sed -n '/^\.SH OPTIONS/,/^\.SH /{/^\./d;p}' "$PAGE")
[ "$expected" = "$actual" ] || fail "the options differ from --help:
$(diff <(echo "$expected") <(echo "$actual") || true)"

warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$PAGE" 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"
if command -v man >/dev/null; then
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$PAGE" 2>&1 | tr -s " ")
  grep -q "^OPTIONS" <<<"$rendered" || fail "man -l shows no OPTIONS section"
  grep -qF "CYLINDER 0-79" <<<"$rendered" || fail "man -l lost the fault ranges"
fi
echo "PASS"
