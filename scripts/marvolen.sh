#!/usr/bin/env bash
# Installs what is missing for the programs, builds them, lays out the sample program folder and starts marvolen in it
# with the sample library handed over, so that it opens at start.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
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
printf 'sample.pmt\r\ngo\r\n' > "$folder/filetemp.txt"
export FONTCONFIG_FILE="$folder/fonts.conf"
exec "$folder/marvolen"
