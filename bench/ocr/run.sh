#!/usr/bin/env bash
# The text layer of PDF pages, measured as whole processes on rendered pages (English,
# Chinese, mixed; 2592 x 1944 at 300 DPI) and on the real pages of the shared test data:
#   speed  `pellcapdesk process PAGE --type pdf --ocr LANG` against the same run without
#          --ocr and against `tesseract PAGE out -l LANG pdf`: the time recognition adds
#          and its ratio to Tesseract's whole process (goal <= 1), medians of paired runs;
#   size   the PDF with its text layer against the picture-only PDF (goal < 5 % more);
#   accuracy  character accuracy of `pdftotext` on our PDF next to `tesseract ... txt`
#          on the same picture, against the rendered text;
#   real pages  words recognised (ours and Tesseract's) and our first line, to check
#          by eye.
# Usage: bench/ocr/run.sh [build folder] [pages per kind=2] [seed=2101] [runs=3]
set -euo pipefail
build=${1:-build}
pages=${2:-2}
seed=${3:-2101}
runs=${4:-3}
program="$build/bin/pellcapdesk"
maker="$build/bench/ocr_pages"
for tool in "$program" "$maker"; do
  [ -x "$tool" ] || { echo "build first: $tool is missing"; exit 1; }
done
for tool in tesseract pdftotext; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup installs it)"; exit 1; }
done
here=$(cd "$(dirname "$0")" && pwd)
# The shared test data lies beside the repository, or beside a folder above it.
real_pages=${PELL_REAL_PAGES:-}
if [ -z "$real_pages" ]; then
  up=$here/../..
  for _ in 1 2 3; do
    up=$(cd "$up/.." && pwd)
    if [ -d "$up/shared/testdata/real-pages" ]; then real_pages=$up/shared/testdata/real-pages; break; fi
  done
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/pages" "$dir/work"
"$maker" make "$dir/pages" "$pages" "$seed" 2>/dev/null

language() {
  case "$1" in english_*) echo eng ;; chinese_*) echo chi_sim ;; *) echo chi_sim+eng ;; esac
}
seconds() {  # wall-clock seconds of a command, its output discarded
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null 2>&1
  end=$(date +%s%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", (b - a) / 1e9 }'
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
# Our PDF of a page: the capture chain's PDF of the picture (text orientation and
# enhancement as configured), with or without the text layer.
ours() {  # ours PAGE FOLDER [--ocr LANG]
  rm -rf "$2"; mkdir -p "$2"
  "$program" process "$1" --type pdf --auto-crop off --folder "$2" "${@:3}"
}

echo "Speed and size at 2592 x 1944 (300 DPI), medians of $runs paired runs:"
for kind in english chinese mixed; do
  page="$dir/pages/${kind}_0.png"
  lang=$(language "${kind}_0")
  : > "$dir/plain"; : > "$dir/ocr"; : > "$dir/tess"
  for _ in $(seq "$runs"); do
    seconds ours "$page" "$dir/work/plain" >> "$dir/plain"
    seconds ours "$page" "$dir/work/ocr" --ocr "$lang" >> "$dir/ocr"
    seconds tesseract "$page" "$dir/work/tess" -l "$lang" pdf >> "$dir/tess"
  done
  plain=$(median < "$dir/plain"); ocr=$(median < "$dir/ocr"); tess=$(median < "$dir/tess")
  plain_size=$(stat -c %s "$dir"/work/plain/*.pdf); ocr_size=$(stat -c %s "$dir"/work/ocr/*.pdf)
  awk -v k="$kind" -v l="$lang" -v p="$plain" -v o="$ocr" -v t="$tess" -v ps="$plain_size" -v os="$ocr_size" 'BEGIN {
    printf "  %-8s %-11s ours %.2f s (without text %.2f s, recognition adds %.2f s); tesseract pdf %.2f s; added / tesseract %.2f (goal <= 1)\n",
      k, l, o, p, o - p, t, (t > 0 ? (o - p) / t : 0)
    printf "  %-8s %-11s PDF %d bytes, picture only %d bytes: text layer +%.2f %% (goal < 5 %%)\n", "", "", os, ps, 100 * (os - ps) / ps
  }'
done

echo "Character accuracy against the rendered text (pdftotext of our PDF | tesseract txt):"
for kind in english chinese mixed; do
  sum_ours=0; sum_tess=0; n=0
  for page in "$dir"/pages/${kind}_*.png; do
    base=${page%.png}; lang=$(language "$(basename "$base")")
    "$program" merge-pdf --ocr "$lang" "$page" -o "$dir/work/page.pdf" > /dev/null
    pdftotext "$dir/work/page.pdf" "$dir/work/ours.txt"
    tesseract "$page" "$dir/work/tess" -l "$lang" txt > /dev/null 2>&1
    a=$("$maker" score "$base.txt" "$dir/work/ours.txt" 2>/dev/null)
    b=$("$maker" score "$base.txt" "$dir/work/tess.txt" 2>/dev/null)
    printf "  %-12s %-11s ours %s  tesseract %s\n" "$(basename "$base")" "$lang" "$a" "$b"
    sum_ours=$(awk -v s="$sum_ours" -v a="$a" 'BEGIN { print s + a }')
    sum_tess=$(awk -v s="$sum_tess" -v a="$b" 'BEGIN { print s + a }')
    n=$((n + 1))
  done
  awk -v k="$kind" -v a="$sum_ours" -v b="$sum_tess" -v n="$n" \
    'BEGIN { printf "  %-12s mean        ours %.4f  tesseract %.4f (%d pages)\n", k, a / n, b / n, n }'
done

if [ -n "$real_pages" ] && [ -d "$real_pages" ]; then
  echo "Real pages (chi_sim+eng; no ground truth): words recognised, ours | tesseract, and our first line:"
  for page in "$real_pages"/*.png; do
    "$program" merge-pdf --ocr chi_sim+eng "$page" -o "$dir/work/real.pdf" > /dev/null
    pdftotext "$dir/work/real.pdf" "$dir/work/real.txt"
    tesseract "$page" "$dir/work/realt" -l chi_sim+eng txt > /dev/null 2>&1
    first=$(grep -m1 -v '^[[:space:]]*$' "$dir/work/real.txt" || true)
    printf "  %-26s %5d | %5d  %s\n" "$(basename "$page")" "$(wc -w < "$dir/work/real.txt")" \
      "$(wc -w < "$dir/work/realt.txt")" "${first:0:90}"
  done
fi
