#!/usr/bin/env bash
# Process start to the first picture on screen under Xvfb: marvolen opening a library whose first picture is a
# 6000 x 4000 JPEG, beside feh and qimgv showing the same JPEG; the median of RUNS starts of each, and each
# one's peak memory. Goal: marvolen at most half the time of the faster of the two.
#
#   bash bench/startup/run.sh [BUILD] [RUNS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
runs="${2:-5}"
bash "$here/setup.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/tmp" "$work/config" "$work/xdg-runtime"
chmod 0700 "$work/xdg-runtime"
"$build/bench/startup/startup_bench" make "$work/program"
cp "$build/sample/marvolen" "$work/program/"
[ -f "$build/sample/fonts.conf" ] && cp "$build/sample/fonts.conf" "$work/program/"
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$here/inner.sh" "$build" "$work" "$runs"
