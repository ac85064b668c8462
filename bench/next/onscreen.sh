#!/usr/bin/env bash
# Next on screen: a click on marvolen's next button, or the right arrow key in feh and qimgv stepping through
# the same pictures as files, to the next picture on screen; 8 pictures of 6000 x 4000 (JPEG) whose main colour
# alternates, the window maximized on a 1920 x 1080 screen under openbox (Xvfb). ROUNDS rounds, the programs
# interleaved; each round opens the pictures afresh and steps through all of them. Figures: the first press
# after opening (median over the rounds), the median of all presses and the slowest.
#
#   bash bench/next/onscreen.sh [BUILD] [ROUNDS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
rounds="${2:-5}"
bash "$here/../startup/setup.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/tmp" "$work/config" "$work/xdg-runtime"
chmod 0700 "$work/xdg-runtime"
"$build/bench/startup/startup_bench" make "$work/program" > /dev/null
cp "$build/sample/marvolen" "$work/program/"
[ -f "$build/sample/fonts.conf" ] && cp "$build/sample/fonts.conf" "$work/program/"
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$here/onscreen_inner.sh" "$build" "$work" "$rounds"
