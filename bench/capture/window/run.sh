#!/usr/bin/env bash
# Runs the idle-window benchmark on a virtual screen of its own.
# Usage: bench/capture/window/run.sh [seconds per run] [runs] [window width height]
set -euo pipefail
cd "$(dirname "$0")/../../.."
bench=build/bench/window_idle_bench
[ -x "$bench" ] || { echo "build first: bash scripts/build" >&2; exit 1; }
exec xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb "$bench" "$@"
