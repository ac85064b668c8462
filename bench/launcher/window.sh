#!/usr/bin/env bash
# Process start to the launcher's window on screen under Xvfb with a window manager (openbox), and the peak
# memory of each start, for user files that ask too much of the window: a 1 MB label caption, a 5000-point
# label, hot-spot buttons of 99,999,999 and 450,000 twips, 1 MB of blanks. Prints the first, median and
# slowest of RUNS starts. Goals: the window within 2 s, below 300 MB.
#
#   bash bench/launcher/window.sh [BUILD] [RUNS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
runs="${2:-5}"
for tool in xvfb-run xdotool openbox xprop; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed"; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/tmp" "$work/config" "$work/xdg-runtime"
chmod 0700 "$work/xdg-runtime"
cp "$build/sample/kelvado" "$work/program/"
[ -f "$build/sample/fonts.conf" ] && cp "$build/sample/fonts.conf" "$work/program/"

cat > "$work/inner.sh" <<'INNER'
set -uo pipefail
build="$1"; work="$2"; runs="$3"
export TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/xdg-runtime" XDG_CONFIG_HOME="$work/config" HOME="$work"
unset QT_QPA_PLATFORM
[ -f "$work/program/fonts.conf" ] && export FONTCONFIG_FILE="$work/program/fonts.conf"
openbox --sm-disable > /dev/null 2>&1 &
wm=$!
for ((i = 0; i < 100; i++)); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

# one: a start; prints "ms peak-KiB", or "timeout KiB"
one() {
  local start; start="$(date +%s%N)"
  /usr/bin/time -f '%M' -o "$work/mem.out" "$work/program/kelvado" > /dev/null 2>&1 &
  local tpid=$! i seen=""
  for ((i = 0; i < 3000; i++)); do
    if [ -n "$(xdotool search --onlyvisible --class '^kelvado$' 2>/dev/null)" ]; then seen="$(date +%s%N)"; break; fi
    sleep 0.01
  done
  sleep 1
  pkill -TERM -P "$tpid" 2>/dev/null; wait "$tpid" 2>/dev/null
  if [ -z "$seen" ]; then echo "timeout $(tail -1 "$work/mem.out")"; else echo "$(( (seen - start) / 1000000 )) $(tail -1 "$work/mem.out")"; fi
}

for shape in caption font button blanks; do
  "$build/bench/launcher/userfile_bench" write "$shape" "$work/program/User_file.rtf"
  times=(); peak=0
  for ((r = 0; r < runs; r++)); do
    read -r ms kib < <(one)
    times+=("$ms"); [ "$kib" -gt "$peak" ] && peak="$kib"
  done
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  printf '%-8s window on screen: first %5s ms, median %5s ms, slowest %5s ms; peak %6.1f MB\n' "$shape" \
    "${times[0]}" "${sorted[$((runs / 2))]}" "${sorted[$((runs - 1))]}" "$(echo "$peak / 1024" | bc -l)"
done
kill "$wm" 2>/dev/null
INNER
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$work/inner.sh" "$build" "$work" "$runs"
