#!/usr/bin/env bash
# Photographed barcodes: builds the two photograph sets (product labels drawn and
# warped; labels traced through a camera onto planes and bottles, with JPEG artefacts),
# reads every picture with our decoder and with zbarimg, and prints per family and set
# how many pictures each read, how many our decoder reported a code twice in, and how
# many it reported a text in that is not the picture's code; then our decoder's time.
# Usage: bench/barcodes/run.sh [pictures per family=40] [first seed=1] [folder for the pictures we missed]
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${PELL_BUILD_DIR:-build}
export PELL_JOBS=${PELL_JOBS:-3}
command -v zbarimg >/dev/null || echo "zbarimg is missing (scripts/setup installs zbar-tools): its column shows n/a"
[ -f "$build_dir/build.ninja" ] || bash scripts/build >/dev/null
cmake --build "$build_dir" --target pell_barcode_photos -j"$PELL_JOBS" >/dev/null
[ -z "${3:-}" ] || mkdir -p "$3"
"$build_dir/bench/pell_barcode_photos" "${1:-40}" "${2:-1}" ${3:+"$3"}
