#!/usr/bin/env bash
# Accuracy of the card-recognition library on generated card photographs, on the
# cut-outs of them that the capture program saves with automatic crop on, and on a
# second, independently generated set of hand-held card photographs.
# Usage: bench/card_accuracy.sh [cards=200] [seed=1]
# Builds what is needed, then prints how many sides, ID numbers, names and the other
# fields came back exactly right, per form and set side by side, and every name and
# address that did not.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${PELL_BUILD_DIR:-build}
export PELL_JOBS=${PELL_JOBS:-3}
bash scripts/build >/dev/null
cmake --build "$build_dir" --target card_accuracy -j"$PELL_JOBS" >/dev/null
# Tesseract on one thread: the figures are the same, the machine stays usable.
OMP_THREAD_LIMIT=1 "$build_dir/bench/card_accuracy" "${1:-200}" "${2:-1}"
