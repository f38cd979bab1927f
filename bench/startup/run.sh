#!/usr/bin/env bash
# Prints the fixed start-up cost of the command-line program: time and peak memory of
# `pellcapdesk devices` and of `process` on a 64 × 48 picture, with text orientation
# off and on, and of `barcodes` on a 640 × 480 photo next to zbarimg (medians of 9
# runs each), and how many shared objects the program loads.
# Usage: bench/startup/run.sh [build folder]   (default: build)
set -euo pipefail
build=${1:-build}
[ -x "$build/bin/pellcapdesk" ] || { echo "build first: $build/bin/pellcapdesk is missing"; exit 1; }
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

# Median wall time (ms) and median peak resident memory (MB) of 9 runs of a command.
measure() {
  local times=() peaks=()
  for _ in 1 2 3 4 5 6 7 8 9; do
    /usr/bin/time -f "%e %M" -o "$dir/time" "$@" >/dev/null 2>&1 || true
    read -r seconds kb < "$dir/time"
    times+=("$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 1000 }')")
    peaks+=("$kb")
  done
  local t m
  t=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 5p)
  m=$(printf '%s\n' "${peaks[@]}" | sort -n | sed -n 5p)
  awk -v t="$t" -v m="$m" 'BEGIN { printf "%6d ms %7.1f MB", t, m / 1024 }'
}

for variant in off on; do
  exe="$dir/$variant/pellcapdesk"
  printf 'text orientation %-3s  devices: %s   process 64x48: %s\n' "$variant" \
    "$(measure "$exe" devices)" "$(measure "$exe" process "$dir/tiny.png" --folder "$dir/out")"
done
# A 640 × 480 copy of the picture benchmark's barcode page.
"$build/bench/pell_picture_bench" "$dir/pictures" >/dev/null
convert "$dir/pictures/page.jpg" -resize 640x480 "$dir/codes.jpg"
if command -v zbarimg >/dev/null; then
  printf 'barcodes 640x480:  ours %s   zbarimg %s\n' "$(measure "$build/bin/pellcapdesk" barcodes "$dir/codes.jpg")" \
    "$(measure zbarimg -q "$dir/codes.jpg")"
fi
printf 'shared objects loaded by pellcapdesk: %s (ldd)\n' "$(ldd "$build/bin/pellcapdesk" | wc -l)"
echo "goal: <= 60 ms and <= 30 MB with text orientation off"
