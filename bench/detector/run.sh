#!/usr/bin/env bash
# Prints the document detector's figures on the three generated scene families (plain
# desks, cluttered desks photographed by hand, desks as a phone photographs them), side
# by side: share of documents found,
# mean corner error in % of the frame diagonal, false documents in the scenes and on
# empty desks, and the median time of one detection on one core at 2592 x 1944 and
# 640 x 480.
# Each family is measured on its tuning seeds and, beside them, on unseen seeds.
# Usage: bench/detector/run.sh [build folder] [scenes per size] [empty desks] [-v] [-d folder]
#        [-f plain|cluttered|photo] [-u unseen seed offset, 0: none]
set -euo pipefail
build=${1:-build}
for program in pell_detector_accuracy pell_detector_speed; do
  [ -x "$build/bench/$program" ] || { echo "build first: $build/bench/$program is missing"; exit 1; }
done
"$build/bench/pell_detector_accuracy" "${2:-120}" "${3:-60}" "${@:4}"
# The speed program runs OpenCV on one thread and prints wall and CPU time.
"$build/bench/pell_detector_speed" 41
