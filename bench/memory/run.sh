#!/usr/bin/env bash
# Prints the peak memory of whole command-line runs as a multiple of one camera frame
# (2592 × 1944 × 3 bytes): `capture --count 1` on the demo camera (automatic crop on,
# the shipped settings), and `process` of one such frame to a black-and-white TIFF and
# to a PDF; ImageMagick's conversion to a black-and-white TIFF beside it. Medians of 5.
# Usage: bench/memory/run.sh [build folder]   (default: build)
set -euo pipefail
build=${1:-build}
exe="$build/bin/pellcapdesk"
[ -x "$exe" ] || { echo "build first: $exe is missing"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/install"
cp -a "$build/bin/." "$dir/install/"
rm -rf "$dir/install/Cradix" "$dir/install/cfg/lastSetting.xml"
exe="$dir/install/pellcapdesk"
export PELLCAPDESK_DEMO_CAMERA=1
frame=$((2592 * 1944 * 3))

"$exe" capture --count 1 --auto-crop off --folder "$dir/frame" >/dev/null
page=$(ls "$dir/frame"/*)

# Median peak resident memory (KB) of 5 runs of a command.
peak() {
  local peaks=()
  for i in 1 2 3 4 5; do
    /usr/bin/time -f "%M" -o "$dir/time" "$@" >/dev/null 2>&1 || true
    peaks+=("$(tail -1 "$dir/time")")
  done
  printf '%s\n' "${peaks[@]}" | sort -n | sed -n 3p
}
show() {
  awk -v what="$1" -v kb="$2" -v frame="$frame" \
    'BEGIN { printf "%-40s %7.1f MB = %5.2f frames\n", what, kb / 1024, kb * 1024 / frame }'
}
show "capture --count 1 (demo camera)" "$(peak "$exe" capture --count 1 --folder "$dir/c")"
show "process -> black-and-white TIFF" "$(peak "$exe" process "$page" --auto-crop off --color bw --type tif --folder "$dir/p")"
show "process -> PDF" "$(peak "$exe" process "$page" --auto-crop off --type pdf --folder "$dir/p")"
if command -v convert >/dev/null; then
  show "ImageMagick -> black-and-white TIFF" "$(peak convert "$page" -colorspace gray -threshold 50% -compress Group4 "$dir/im.tif")"
fi
echo "goals: capture <= 6 frames, black-and-white TIFF <= 5 frames"
