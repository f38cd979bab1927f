#!/usr/bin/env bash
# Prints the three figures of the file writers: JPEG save against a bare tjCompress2,
# the 20-page PDF merge against img2pdf on the same JPEG files (time and size), and
# the barcode decoding time of a 2592 × 1944 page.
# Usage: bench/picture/run.sh [build folder]   (default: build)
set -euo pipefail
build=${1:-build}
bench="$build/bench/pell_picture_bench"
[ -x "$bench" ] || { echo "build first: $bench is missing"; exit 1; }
command -v img2pdf >/dev/null || { echo "img2pdf is not installed (scripts/setup installs it)"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$bench" "$dir" > "$dir/figures"
value() { awk -v k="$1" '$1 == k { print $2 }' "$dir/figures"; }

# img2pdf on the same 20 JPEG files: median of 7 runs.
times=()
for _ in 1 2 3 4 5 6 7; do
  start=$(date +%s%N)
  img2pdf -o "$dir/img2pdf.pdf" "$dir"/pages/p1*.jpg
  times+=($(( ($(date +%s%N) - start) / 1000 )))
done
img2pdf_ms=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 4p | awk '{ printf "%.2f", $1 / 1000 }')

awk -v bare="$(value jpeg_tjcompress2_ms)" -v save="$(value jpeg_save_ms)" \
    -v merge="$(value pdf_merge_20_ms)" -v img2pdf="$img2pdf_ms" \
    -v pdf="$(value pdf_bytes)" -v jpeg="$(value jpeg_bytes)" -v i2p="$(stat -c %s "$dir/img2pdf.pdf")" \
    -v decode="$(value barcode_decode_ms)" -v found="$(value barcodes_found)" 'BEGIN {
  printf "JPEG save q80, 2592x1944:   %.2f ms, bare tjCompress2 %.2f ms, ratio %.3f (target <= 1.15)\n", save, bare, save / bare
  printf "PDF of 20 JPEG pages:       %.2f ms, img2pdf %.2f ms, ratio %.3f (target <= 1.00)\n", merge, img2pdf, merge / img2pdf
  printf "PDF size / sum of JPEGs:    %d / %d bytes, ratio %.4f (target <= 1.01; img2pdf %.4f)\n", pdf, jpeg, pdf / jpeg, i2p / jpeg
  printf "Barcode decoding, page:     %.2f ms (%d codes found)\n", decode, found
}'
