#!/usr/bin/env bash
# Installs what is missing for the programs, builds them, lays out the sample program folder and starts marvolen in it
# with the sample library handed over, so that it opens at start.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
# The programs are windows on an X display: without one Qt ends them at once. Said before minutes of building.
if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<'EOF'
marvolen needs a desktop: an X display, and DISPLAY names none here.
Run this command in a terminal of your desktop (or over "ssh -X"). To build without starting anything:
  bash scripts/build.sh
EOF
  exit 1
fi
"$here/scripts/install-deps.sh"
# A first build makes only the programs and the sample folder; a build folder that the test command has set up
# keeps building the tests and benchmarks too.
options=()
[ -f "$build/CMakeCache.txt" ] || options=(-DTESSAN_BUILD_TESTS=OFF -DTESSAN_BUILD_BENCH=OFF)
BUILD_DIR="$build" "$here/scripts/build.sh" "${options[@]}"
folder="$build/sample"
if [ ! -x "$folder/marvolen" ]; then
  echo "Built everything; the sample program folder has no marvolen yet ($folder)."
  exit 0
fi
# The hand-off file: the library name relative to the program folder, then "go" (code page 936, CR LF).
# marvolen reads and removes it at start; one that it did not take (it could not start) is removed here, so
# that the next start shows the cover picture. A hand-off another program wrote meanwhile is left.
hand_off="$folder/filetemp.txt"
printf 'sample.pmt\r\ngo\r\n' > "$hand_off"
leftover() { [ "$(cat "$hand_off" 2>/dev/null)" = "$(printf 'sample.pmt\r\ngo\r\n')" ] && rm -f "$hand_off"; return 0; }
trap leftover EXIT
export FONTCONFIG_FILE="$folder/fonts.conf"
"$folder/marvolen"
