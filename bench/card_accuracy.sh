#!/usr/bin/env bash
# Accuracy of the card-recognition library on generated card photographs and on the
# cut-outs of them that the capture program saves with automatic crop on.
# Usage: bench/card_accuracy.sh [cards=200] [seed=1]
# Builds what is needed, then prints how many sides, ID numbers, names and the other
# fields came back exactly right.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${PELL_BUILD_DIR:-build}
export PELL_JOBS=${PELL_JOBS:-4}
bash scripts/build >/dev/null
cmake --build "$build_dir" --target card_accuracy -j"${PELL_JOBS:-4}" >/dev/null
"$build_dir/bench/card_accuracy" "${1:-200}" "${2:-1}"
