#!/usr/bin/env bash
# Whole-process PDF merge: `pellcapdesk merge-pdf` against img2pdf on the same
# 2592 × 1944 JPEG pages, 20 and 160 pages, in one run. Prints the median time of
# paired runs, the ratio (ours / img2pdf), and the peak memory of each program
# (/usr/bin/time -v) next to the largest page.
# Usage: bench/pdf/merge.sh [build folder] [runs]   (defaults: build, 5)
set -euo pipefail
build=${1:-build}
runs=${2:-5}
bench="$build/bench/pell_picture_bench"
program="$build/bin/pellcapdesk"
for tool in "$bench" "$program"; do
  [ -x "$tool" ] || { echo "build first: $tool is missing"; exit 1; }
done
command -v img2pdf >/dev/null || { echo "img2pdf is not installed (scripts/setup installs it)"; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed (scripts/setup installs it)"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The picture benchmark leaves 20 camera-like pages in $dir/pages; 160 pages are
# eight copies of them under other names.
"$bench" "$dir" > /dev/null
mkdir -p "$dir/p160"
for copy in 1 2 3 4 5 6 7 8; do
  for f in "$dir"/pages/p1*.jpg; do cp "$f" "$dir/p160/c${copy}_$(basename "$f")"; done
done
largest=$(stat -c %s "$dir"/pages/p1*.jpg | sort -n | tail -1)

# Seconds and peak resident kilobytes of one whole process.
measure() {
  /usr/bin/time -f '%e %M' -o "$dir/time" "$@" > /dev/null
  cat "$dir/time"
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

for n in 20 160; do
  if [ "$n" = 20 ]; then pages=("$dir"/pages/p1*.jpg); else pages=("$dir"/p160/*.jpg); fi
  : > "$dir/ours" ; : > "$dir/peer"
  for _ in $(seq "$runs"); do
    measure "$program" merge-pdf "${pages[@]}" -o "$dir/ours.pdf" >> "$dir/ours"
    measure img2pdf -o "$dir/peer.pdf" "${pages[@]}" >> "$dir/peer"
  done
  qpdf --check "$dir/ours.pdf" > /dev/null 2>&1 || echo "warning: qpdf --check fails on our $n-page PDF"
  ours_s=$(awk '{ print $1 }' "$dir/ours" | median); peer_s=$(awk '{ print $1 }' "$dir/peer" | median)
  ours_kb=$(awk '{ print $2 }' "$dir/ours" | sort -n | tail -1); peer_kb=$(awk '{ print $2 }' "$dir/peer" | sort -n | tail -1)
  awk -v n="$n" -v o="$ours_s" -v p="$peer_s" -v ok="$ours_kb" -v pk="$peer_kb" -v big="$largest" \
      -v os="$(stat -c %s "$dir/ours.pdf")" -v ps="$(stat -c %s "$dir/peer.pdf")" 'BEGIN {
    printf "merge-pdf %3d pages: %.3f s, img2pdf %.3f s, ratio %.2f (goal <= 0.8)\n", n, o, p, (p > 0 ? o / p : 0)
    printf "  peak memory: ours %.1f MB, img2pdf %.1f MB; largest page %.2f MB; ours - largest = %.1f MB\n",
      ok / 1024, pk / 1024, big / 1048576, ok / 1024 - big / 1048576
    printf "  file size: ours %d bytes, img2pdf %d bytes\n", os, ps
  }'
done
