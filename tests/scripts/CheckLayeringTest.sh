#!/usr/bin/env bash
# Runs scripts/check-layering on one-file source trees: each case puts one include
# line into one file and says whether the layering allows it.
set -uo pipefail
checker=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layering
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# verdict | file | include line
while IFS='|' read -r verdict file line; do
  [[ -z $verdict || $verdict == \#* ]] && continue
  tree=$work/tree
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s\n' "$line" >"$tree/$file"
  output=$(bash "$checker" "$tree" 2>&1)
  rc=$?
  if [[ $verdict == ok && $rc -ne 0 ]]; then
    echo "FAIL: $file with '$line' was refused: $output"
    failures=$((failures + 1))
  elif [[ $verdict == bad && ( $rc -ne 1 || $output != *"$file:1:"* ) ]]; then
    echo "FAIL: $file with '$line' was not reported (rc $rc): $output"
    failures=$((failures + 1))
  fi
done <<'CASES'
# A front end uses its own folder and the shared capture parts.
ok|capture/mainwnd/A.cpp|#include "capture/mainwnd/widgets/B.h"
ok|capture/headless/A.cpp|#include "capture/session/CaptureController.h"
ok|capture/sane/A.cpp|#include <capture/video/Video.h>
# The window program starts the window.
ok|gui/main.cpp|#include "capture/mainwnd/widgets/PellCapdeskDlg.h"
# The analysis library's public header, not its parts.
ok|capture/image/A.cpp|#include "analysis/PellOCR_Win32.h"
bad|capture/image/A.cpp|#include "analysis/threshold/Threshold.h"
bad|outside/ocr/A.cpp|#include "analysis/PellOCR_Win32.h"
# System headers, same-folder headers and commented-out lines are no project includes.
ok|platform/fs/A.cpp|#include <vector>
ok|platform/fs/A.cpp|#include "A.h"
ok|capture/files/A.cpp|// #include "capture/mainwnd/X.h"
# No front end includes another.
bad|capture/headless/A.cpp|#include "capture/mainwnd/X.h"
bad|capture/sane/A.cpp|#include "capture/headless/X.h"
bad|capture/pellcaller/A.cpp|#include "capture/sane/X.h"
bad|gui/main.cpp|#include "capture/headless/X.h"
bad|capture/mainwnd/A.cpp|#include "gui/PellCapdeskApp.h"
bad|capture/mainwnd/A.cpp|#include "../headless/X.h"
# No shared part includes a front end, however the line is spaced.
bad|capture/files/A.cpp|  #  include   "capture/mainwnd/X.h"
bad|capture/session/A.h|#include "gui/X.h"
bad|capture/mainwndextra/A.cpp|#include "capture/mainwnd/X.h"
# Lower folders stay below the ones above them.
bad|platform/fs/A.cpp|#include "capture/app/X.h"
bad|platform/fs/A.cpp|#include "outside/ocr/X.h"
bad|outside/ocr/A.cpp|#include "capture/image/X.h"
bad|analysis/api/A.cpp|#include "capture/app/X.h"
bad|cardtool/core/A.cpp|#include "analysis/api/X.h"
CASES

# Several crossings in one tree are all reported.
tree=$work/tree
rm -rf "$tree"
mkdir -p "$tree/capture/files" "$tree/platform/fs"
printf '#include "capture/mainwnd/X.h"\n#include "capture/app/Y.h"\n#include "capture/sane/Z.h"\n' >"$tree/capture/files/A.cpp"
printf '#include "outside/ocr/X.h"\n' >"$tree/platform/fs/B.cpp"
output=$(bash "$checker" "$tree" 2>&1)
for expected in 'capture/files/A.cpp:1:' 'capture/files/A.cpp:3:' 'platform/fs/B.cpp:1:'; do
  if [[ $output != *"$expected"* ]]; then
    echo "FAIL: '$expected' missing from: $output"
    failures=$((failures + 1))
  fi
done
if [[ $output == *'capture/files/A.cpp:2:'* ]]; then
  echo "FAIL: the allowed line 2 was reported: $output"
  failures=$((failures + 1))
fi

if ((failures)); then
  exit 1
fi
echo "every case as expected"
