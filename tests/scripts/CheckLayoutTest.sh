#!/usr/bin/env bash
# Runs scripts/check-layout on a small tree: a table that matches passes; a missing,
# a gone and a doubled folder are each reported, and so is a test folder that
# mirrors no source folder.
set -uo pipefail
checker=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layout
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/platform/fs" "$work/capture/app" "$work/capture/video" "$work/build" "$work/.git"

table() {
  printf '# Project\n\n## Source layout\n\n| Folder | Contents |\n|---|---|\n'
  for row in "$@"; do printf '| `%s` | … |\n' "$row"; done
  printf '\n## Next\n\n| `not/a/row` | outside the table |\n'
}

failures=0
expect() {  # expect rc text... : the checker's exit code and the lines it must print
  local rc=$1 output got
  shift
  output=$(bash "$checker" "$work" 2>&1)
  got=$?
  if ((got != rc)); then
    echo "FAIL: exit $got instead of $rc: $output"
    failures=$((failures + 1))
  fi
  for text in "$@"; do
    if [[ $output != *"$text"* ]]; then
      echo "FAIL: '$text' missing from: $output"
      failures=$((failures + 1))
    fi
  done
}

table capture/app capture/video platform tests >"$work/README.md"
mkdir -p "$work/tests/platform/fs" "$work/tests/capture/app" "$work/tests/support" "$work/tests/capture/support"
expect 0 "match"
table capture/app platform capture/gone platform tests >"$work/README.md"
expect 1 'lacks `capture/video`' 'names `capture/gone`, which is no folder' 'names `platform` twice'
table capture/app capture/video platform tests >"$work/README.md"
mkdir -p "$work/tests/capture/app/regions"
expect 1 'tests/capture/app/regions mirrors no source folder'

if ((failures)); then
  exit 1
fi
echo "every case as expected"
