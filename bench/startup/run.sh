#!/usr/bin/env bash
# Process start to the first picture on screen, with the window maximized on a 1920 x 1080 screen under
# openbox (Xvfb): marvolen opening a library whose one picture is a 6000 x 4000 JPEG, a 12000 x 8000 JPEG or a
# 4000 x 3000 PNG, beside feh and qimgv showing the same picture as a file. The programs start interleaved
# (marvolen feh qimgv marvolen feh qimgv ...), RUNS rounds after one round that fills the file cache; each
# start's peak memory is measured too. Figures: first, median and slowest start of each.
#
#   bash bench/startup/run.sh [BUILD] [RUNS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
runs="${2:-9}"
bash "$here/setup.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/tmp" "$work/config" "$work/xdg-runtime"
chmod 0700 "$work/xdg-runtime"
"$build/bench/startup/startup_bench" make "$work/program"
cp "$build/sample/marvolen" "$work/program/"
[ -f "$build/sample/fonts.conf" ] && cp "$build/sample/fonts.conf" "$work/program/"
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$here/inner.sh" "$build" "$work" "$runs"
