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

# The build files: a target a front end defines is named only by that front end
# (and the window's by gui/); a quoted text or a longer name is no mention.
while IFS='|' read -r verdict file line; do
  [[ -z $verdict || $verdict == \#* ]] && continue
  rm -rf "$tree"
  mkdir -p "$tree/capture/mainwnd/widgets" "$tree/capture/headless" "$tree/$(dirname "$file")"
  printf 'pell_library(pell_capture_mainwnd_widgets\n  SOURCES A.cpp)\n' >"$tree/capture/mainwnd/widgets/CMakeLists.txt"
  printf 'add_executable(pellcapdesk main.cpp)\n' >"$tree/capture/headless/CMakeLists.txt"
  printf '%s\n' "$line" >>"$tree/$file"
  output=$(bash "$checker" "$tree" 2>&1)
  rc=$?
  if [[ $verdict == ok && $rc -ne 0 ]]; then
    echo "FAIL: $file with '$line' was refused: $output"
    failures=$((failures + 1))
  elif [[ $verdict == bad && ( $rc -ne 1 || $output != *"$file:"* ) ]]; then
    echo "FAIL: $file with '$line' was not reported (rc $rc): $output"
    failures=$((failures + 1))
  fi
done <<'CASES'
ok|gui/CMakeLists.txt|target_link_libraries(PellCapdesk PRIVATE pell_capture_mainwnd_widgets)
ok|capture/mainwnd/CMakeLists.txt|pell_library(pell_capture_mainwnd LIBS pell_capture_mainwnd_widgets)
ok|capture/sane/CMakeLists.txt|file(WRITE ${DIR}/dll.conf "pellcapdesk\n")
ok|capture/sane/CMakeLists.txt|add_library(sane-pellcapdesk SHARED Backend.cpp)
bad|capture/files/CMakeLists.txt|pell_library(pell_capture_files LIBS pell_capture_mainwnd_widgets)
bad|capture/sane/CMakeLists.txt|add_dependencies(sane-pellcapdesk pellcapdesk)
bad|gui/CMakeLists.txt|add_dependencies(PellCapdesk pellcapdesk)
CASES

if ((failures)); then
  exit 1
fi
echo "every case as expected"
