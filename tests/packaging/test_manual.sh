#!/usr/bin/env bash
# The manual built into the program folder: a real document with contents whose
# page numbers are right, every chapter, real screenshots; and the generator
# refuses to ship a manual with a missing picture.
#   test_manual.sh <manual.pdf> <chapter folder> <mkmanual>
set -uo pipefail
. "$(dirname "$0")/lib.sh"
pdf=$1 chapters=$2 mkmanual=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check "the manual exists" test -s "$pdf"
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
check "a few dozen pages (has ${pages:-0})" test "${pages:-0}" -ge 30

pdftotext -layout "$pdf" "$work/all.txt"
pdftohtml -xml -i -q -f 1 -l 1 "$pdf" "$work/outline" > /dev/null 2>&1
check "a table of contents" grep -q "Inhaltsverzeichnis" "$work/all.txt"

# Every chapter (the first heading of each file) is in the contents and in the
# bookmarks with the page it really starts on: that page's text begins with the
# running head and the title.
for f in "$chapters"/*.md; do
  title=$(sed -n 's/^# //p' "$f" | head -n 1)
  line=$(grep -m1 -E "^${title} +[0-9]+$" "$work/all.txt")
  check "contents entry for \"$title\"" test -n "$line"
  page=${line##* }
  [ -n "$line" ] || continue
  pdftotext -layout -f "$page" -l "$page" "$pdf" "$work/page.txt"
  check "\"$title\" starts on page $page" bash -c "grep -v '^\s*$' '$work/page.txt' | sed -n 2p | grep -qx '$title'"
  check "page $page is numbered $page" grep -q "Seite $page\$" "$work/page.txt"
  check "bookmark \"$title\" leads to page $page" grep -qx "<item page=\"$page\">$title</item>" "$work/outline.xml"
done

# Real screenshots: many pictures, each at the size the windows were grabbed at.
# The title page carries the logo; the screenshots follow.
pdfimages -list "$pdf" | tail -n +3 | awk '$1 != 1' > "$work/images.txt"
images=$(wc -l < "$work/images.txt")
check "several screenshots (has $images)" test "$images" -ge 20
check "screenshots at window size" awk '$4 < 300 || $5 < 200 { bad = 1 } END { exit bad }' "$work/images.txt"
check "pictures on many pages" test "$(awk '{ print $1 }' "$work/images.txt" | sort -u | wc -l)" -ge 15

# A chapter naming a picture that is nowhere: the build fails and writes nothing.
mkdir -p "$work/ch" "$work/img"
printf '# Kapitel\n\nText.\n\n![Bild](fehlt.png)\n' > "$work/ch/01.md"
"$mkmanual" "$work/out.pdf" "$work/ch" "$work/img" 2> "$work/err.txt"
check "a missing picture fails the build" test $? -ne 0
check "the missing picture is named" grep -q "fehlt.png" "$work/err.txt"
check "no half manual is left" test ! -e "$work/out.pdf"
# Picture names are bare names: no reaching outside the picture folders.
printf '# Kapitel\n\n![Bild](../img/x.png)\n' > "$work/ch/01.md"
"$mkmanual" "$work/out.pdf" "$work/ch" "$work/img" 2> /dev/null
check "a picture path is refused" test $? -ne 0
finish
