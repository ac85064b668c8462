#!/usr/bin/env bash
# Runs a test program of presses (catalogue_input_test, or the one test of launcher_test given by the arguments
# after it) on a real X server: the presses go through the X server with xdotool and wait in Qt's queue as a
# user's do.
# Skipped (return code 77) only when xvfb-run or xdotool is missing.
set -uo pipefail
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Qt makes its runtime folder under TMPDIR when none is set.
export XDG_RUNTIME_DIR="$work/xdg-runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb "$@"
