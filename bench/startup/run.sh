#!/usr/bin/env bash
# Prints the fixed start-up cost of the command-line program: time and peak memory of
# `pellcapdesk devices` and of `process` on a 64 × 48 picture, with text orientation
# off and on, and of `barcodes` on a 640 × 480 photo next to zbarimg (paired runs in
# turns, medians of 21), and how many shared objects the program loads.
# Usage: bench/startup/run.sh [build folder]   (default: build)
set -euo pipefail
build=${1:-build}
for tool in "$build/bin/pellcapdesk" "$build/bench/pell_paired_runs" "$build/bench/pell_picture_bench"; do
  [ -x "$tool" ] || { echo "build first: $tool is missing"; exit 1; }
done
command -v convert >/dev/null || { echo "ImageMagick is not installed (scripts/setup installs it)"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# Two private installations, so the working settings of the runs never touch the build's.
for variant in off on; do
  mkdir -p "$dir/$variant"
  cp -a "$build/bin/." "$dir/$variant/"
  rm -rf "$dir/$variant/Cradix" "$dir/$variant/cfg/lastSetting.xml"
done
convert -size 64x48 xc:white -fill black -draw "rectangle 10,10 50,30" "$dir/tiny.png"
export PELLCAPDESK_DEMO_CAMERA=1
for variant in off on; do
  "$dir/$variant/pellcapdesk" process "$dir/tiny.png" --folder "$dir/out" --save-settings >/dev/null
done
sed -i 's|<TextRotate>[0-9]*</TextRotate>|<TextRotate>1</TextRotate>|' "$dir/on/cfg/lastSetting.xml"
grep -q '<TextRotate>1</TextRotate>' "$dir/on/cfg/lastSetting.xml" || { echo "could not switch text orientation on"; exit 1; }

# Each pair of commands runs in turns, 21 times (pell_paired_runs): median and lowest
# wall time to the microsecond, CPU time and peak resident memory of each.
runs=21
paired() { "$build/bench/pell_paired_runs" "$runs" "$@"; }

echo "devices, text orientation off / on:"
paired "$dir/off/pellcapdesk" devices -- "$dir/on/pellcapdesk" devices
echo "process 64x48, text orientation off / on:"
paired "$dir/off/pellcapdesk" process "$dir/tiny.png" --folder "$dir/out" -- \
  "$dir/on/pellcapdesk" process "$dir/tiny.png" --folder "$dir/out"
# A 640 × 480 copy of the picture benchmark's barcode page.
"$build/bench/pell_picture_bench" "$dir/pictures" >/dev/null
convert "$dir/pictures/page.jpg" -resize 640x480 "$dir/codes.jpg"
if command -v zbarimg >/dev/null; then
  echo "barcodes 640x480, ours / zbarimg (goal: ratio <= 1.0):"
  paired "$dir/off/pellcapdesk" barcodes "$dir/codes.jpg" -- zbarimg -q "$dir/codes.jpg"
  # The reader runs its searches at once on the free cores; with none free it runs them
  # one after the other.
  if command -v taskset >/dev/null; then
    core=$(taskset -pc $$ | sed 's/.*: *//; s/.*[-,]//')
    echo "barcodes 640x480 on one core ($core), ours / zbarimg:"
    taskset -c "$core" "$build/bench/pell_paired_runs" "$runs" "$dir/off/pellcapdesk" barcodes "$dir/codes.jpg" -- \
      zbarimg -q "$dir/codes.jpg"
  fi
fi
printf 'shared objects linked to pellcapdesk: %s (ldd)\n' "$(ldd "$build/bin/pellcapdesk" | wc -l)"
# Every object the dynamic loader starts during one barcodes run, the ones opened on
# demand included.
printf 'shared objects started by one barcodes run: %s\n' \
  "$(LD_DEBUG=files "$dir/off/pellcapdesk" barcodes "$dir/codes.jpg" 2>&1 >/dev/null | grep -c 'calling init:')"
echo "goal: <= 60 ms and <= 30 MB with text orientation off"
