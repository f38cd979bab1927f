#!/usr/bin/env bash
# Checks every kind of file the capture program writes with independent readers:
# ImageMagick identify (format, size, depth, DPI), tiffinfo (compression, pages),
# pdfinfo and qpdf --check (structure, version, pages) and pdfimages (how pages are
# embedded, and the pixels of the lossless ones). Exits 77 (skipped) when a reader is
# missing.
set -u
writer=$1
for tool in identify tiffinfo pdfinfo qpdf pdfimages compare; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$writer" "$dir" || { echo "FAIL: the sample writer failed"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() {  # expect LABEL ACTUAL WANTED
  [ "$2" = "$3" ] || fail "$1: got '$2', want '$3'"
}

# format width height x-dpi y-dpi, DPI rounded to whole dots per inch
picture_facts() {
  identify -units PixelsPerInch -format '%m %w %h %x %y\n' "$1" 2>/dev/null | head -n1 |
    awk '{ printf "%s %s %s %.0f %.0f", $1, $2, $3, $4, $5 }'
}

for f in bmp_1.bmp bmp_8.bmp bmp_24.bmp png_1.png png_8.png png_24.png tif_1.tif tif_8.tif tif_24.tif \
         tifnone_1.tif jpg_8.jpg jpg_24.jpg; do
  facts=$(picture_facts "$dir/$f")
  set -- $facts
  expect "$f size" "$2x$3" "301x203"
  expect "$f dpi" "$4x$5" "300x200"
done
for f in gif_1.gif gif_8.gif gif_24.gif; do  # GIF holds no resolution
  set -- $(picture_facts "$dir/$f")
  expect "$f format" "$1" "GIF"
  expect "$f size" "$2x$3" "301x203"
done

# Depths as the readers see them.
expect "png_1 depth" "$(identify -format '%[png:IHDR.bit-depth-orig]' "$dir/png_1.png")" "1"
expect "tif_1 depth" "$(identify -format '%z' "$dir/tif_1.tif")" "1"
expect "jpg_8 colour" "$(identify -format '%[colorspace]' "$dir/jpg_8.jpg")" "Gray"

# TIFF compression and pages.
grep -q "CCITT Group 4" <(tiffinfo "$dir/tif_1.tif" 2>&1) || fail "tif_1.tif is not CCITT Group 4"
grep -q "Compression Scheme: None" <(tiffinfo "$dir/tif_24.tif" 2>&1) || fail "tif_24.tif is compressed"
expect "doc.tif pages" "$(tiffinfo "$dir/doc.tif" 2>/dev/null | grep -c 'TIFF Directory')" "3"
expect "doc.tif page sizes" "$(identify -format '%wx%h ' "$dir/doc.tif")" "301x203 301x203 301x203 "

# The lossless formats hold exactly the same pixels.
for f in png_24.png tif_24.tif; do
  expect "$f pixels" "$(compare -metric AE "$dir/bmp_24.bmp" "$dir/$f" null: 2>&1)" "0"
done
expect "tif_1 pixels" "$(compare -metric AE "$dir/bmp_1.bmp" "$dir/tif_1.tif" null: 2>&1)" "0"

# PDF documents.
for pdf in doc.pdf one.pdf; do
  qpdf --check "$dir/$pdf" >/dev/null 2>&1 || fail "$pdf fails qpdf --check"
  expect "$pdf version" "$(pdfinfo "$dir/$pdf" | awk '/^PDF version/ { print $3 }')" "1.4"
  expect "$pdf author" "$(pdfinfo "$dir/$pdf" | awk -F': *' '/^Author/ { print $2 }')" "Kestra"
  # 301 × 203 pixels at 300 × 200 DPI: 72.24 × 73.08 points.
  expect "$pdf page size" "$(pdfinfo "$dir/$pdf" | awk '/^Page size/ { print $3 "x" $5 }')" "72.24x73.08"
done
expect "doc.pdf pages" "$(pdfinfo "$dir/doc.pdf" | awk '/^Pages/ { print $2 }')" "4"
expect "doc.pdf encodings" "$(pdfimages -list "$dir/doc.pdf" | awk 'NR > 2 { printf "%s/%s ", $9, $8 }')" \
  "jpeg/8 ccitt/1 image/8 jpeg/8 "
# The JPEG page is the JPEG file itself; the TIFF pages come out pixel for pixel.
pdfimages -j "$dir/doc.pdf" "$dir/raw"
cmp -s "$dir/raw-000.jpg" "$dir/jpg_24.jpg" || fail "doc.pdf page 1 is not the JPEG file itself"
pdfimages -png "$dir/doc.pdf" "$dir/out"
expect "doc.pdf fax page" "$(compare -metric AE "$dir/tif_1.tif" "$dir/out-001.png" null: 2>&1)" "0"
expect "doc.pdf grey page" "$(compare -metric AE "$dir/tif_8.tif" "$dir/out-002.png" null: 2>&1)" "0"

# The other way round: files made by ImageMagick's encoders read back with our
# decoders, pixel for pixel (JPEG within a small tolerance), with depth and DPI.
convert rose: -resize 301x203! "$dir/src.ppm"
made() {  # made [FORMAT:]NAME CONVERT-OPTIONS… : writes $dir/NAME from the source picture
  local target=$1 prefix=""; shift
  case $target in *:*) prefix=${target%%:*}:; target=${target#*:} ;; esac
  convert "$dir/src.ppm" -units PixelsPerInch -density 300x200 "$@" "$prefix$dir/$target" 2>/dev/null ||
    fail "ImageMagick could not write $target"
}
made BMP3:im_24.bmp
made im_v5.bmp -alpha set -channel A -evaluate set 60% +channel -define bmp:format=bmp4
made im_palette.png -colors 100 -define png:color-type=3
made im_16bit.png -depth 16
made im_interlaced.png -interlace PNG
made im_alpha.png -alpha set -channel A -evaluate set 50% +channel
made im_lzw.tif -compress LZW
made im_zip.tif -compress Zip
made im_tiled.tif -define tiff:tile-geometry=64x64
made im_planar.tif -interlace Plane
made im_16bit.tif -depth 16
made im_palette.tif -colors 64 -type Palette
made im_g4.tif -monochrome -compress Group4
made im_grey.tif -colorspace Gray
made im_interlaced.gif -interlace GIF
made im_progressive.jpg -interlace JPEG -quality 92
made im_grey.jpg -colorspace Gray -quality 92
for f in im_24.bmp im_v5.bmp im_palette.png im_16bit.png im_interlaced.png im_alpha.png im_lzw.tif im_zip.tif \
         im_tiled.tif im_planar.tif im_16bit.tif im_palette.tif im_g4.tif im_grey.tif im_interlaced.gif \
         im_progressive.jpg im_grey.jpg; do
  [ -f "$dir/$f" ] || continue
  facts=$("$writer" --copy "$dir/$f" "$dir/$f.read.png") || { fail "$f does not load"; continue; }
  set -- $facts
  expect "$f size" "$1x$2" "301x203"
  case $f in
    *.gif) ;;
    *) expect "$f dpi" "$4x$5" "300x200" ;;
  esac
  case $f in
    im_g4.tif) expect "$f depth" "$3" "1" ;;
    im_grey.*) expect "$f depth" "$3" "8" ;;
  esac
  # 16-bit samples and colour maps are rounded to 8 bits.
  fuzz=0; case $f in *.jpg) fuzz=3% ;; *16bit* | im_palette.tif) fuzz=0.5% ;; esac
  expect "$f pixels" "$(compare -fuzz $fuzz -metric AE "$dir/$f" "$dir/$f.read.png" null: 2>&1)" "0"
done

[ "$failures" -eq 0 ] && echo "every written file passed the independent readers"
[ "$failures" -eq 0 ]
