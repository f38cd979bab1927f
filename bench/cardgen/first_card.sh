#!/usr/bin/env bash
# The first card read of a process, with an empty cache folder and with the one that
# run filled (the glyph templates kept between runs), three times each.
# Usage: bench/cardgen/first_card.sh [build dir=build]
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${1:-build}
PELL_BUILD_DIR=$build_dir bash scripts/build >/dev/null
cmake --build "$build_dir" --target first_card_time -j"${PELL_JOBS:-3}" >/dev/null
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
for run in 1 2 3; do
  rm -rf "${cache:?}"/*
  printf 'empty cache:  '
  XDG_CACHE_HOME=$cache OMP_THREAD_LIMIT=1 "$build_dir/bench/first_card_time" "$run"
  printf 'filled cache: '
  XDG_CACHE_HOME=$cache OMP_THREAD_LIMIT=1 "$build_dir/bench/first_card_time" "$run"
done
