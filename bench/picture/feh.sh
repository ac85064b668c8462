#!/usr/bin/env bash
# The 4000 x 3000 PNG photograph of picture_bench beside feh, under Xvfb: feh's time from its start to the
# picture on screen and its peak memory, for the photograph and for a 16 x 16 one (what starting and
# showing cost without the decode); then picture_bench's decode of the photograph for a 1920 x 1080 view, in
# the process and as a whole process (start to exit, peak memory).
# RUNS starts of each; the median, with the first and the slowest.
#
#   bash bench/picture/feh.sh [BUILD] [RUNS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
runs="${2:-7}"
bash "$here/../startup/setup.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bench="$build/bench/picture/picture_bench"
QT_QPA_PLATFORM=offscreen "$bench" --write-png "$work/photo.png"
QT_QPA_PLATFORM=offscreen "$bench" --write-png "$work/tiny.png" 16 16

cat > "$work/inner.sh" <<'INNER'
set -uo pipefail
watcher="$1"; work="$2"; runs="$3"
unset QT_QPA_PLATFORM
one() {
  "$watcher" watch 60000 magenta > "$work/watch.out" &
  local wpid=$! i
  for ((i = 0; i < 500; i++)); do grep -q ready "$work/watch.out" 2>/dev/null && break; sleep 0.01; done
  local start; start="$(date +%s%N)"
  /usr/bin/time -f '%M' -o "$work/mem.out" feh --geometry 1920x1080 --auto-zoom "$1" > /dev/null 2>&1 &
  local vpid=$!
  wait "$wpid"
  local seen; seen="$(tail -1 "$work/watch.out")"
  sleep 0.5
  pkill -TERM -P "$vpid" 2>/dev/null; wait "$vpid" 2>/dev/null
  [ "$seen" = timeout ] && { echo "timeout -"; return; }
  echo "$(( (seen - start) / 1000000 )) $(tail -1 "$work/mem.out")"
}
for picture in photo tiny; do
  one "$work/$picture.png" > /dev/null  # the first start fills the file cache
  times=(); peak=0
  for ((r = 0; r < runs; r++)); do
    read -r ms kib < <(one "$work/$picture.png")
    times+=("$ms"); [ "$kib" != - ] && [ "$kib" -gt "$peak" ] && peak="$kib"
  done
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  printf 'feh %-5s start to picture: median %5s ms, first %s, slowest %s (%s); peak %6.1f MiB\n' "$picture" \
    "${sorted[$((runs / 2))]}" "${times[0]}" "${sorted[$((runs - 1))]}" "${times[*]}" "$(echo "$peak / 1024" | bc -l)"
done
INNER
xvfb-run -a -s "-screen 0 1920x1200x24" bash "$work/inner.sh" "$build/bench/startup/startup_bench" "$work" "$runs"
QT_QPA_PLATFORM=offscreen "$bench" --png
# The decode's whole process, as feh's is measured: wall time from start to exit and peak memory.
times=(); peak=0
for ((r = 0; r < runs; r++)); do
  QT_QPA_PLATFORM=offscreen /usr/bin/time -f '%e %M' -o "$work/mem.out" "$bench" --decode-fit "$work/photo.png" 1920 1080 \
    > /dev/null 2>&1
  read -r seconds kib < "$work/mem.out"
  times+=("$(echo "$seconds * 1000 / 1" | bc)"); [ "$kib" -gt "$peak" ] && peak="$kib"
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
printf 'picture_bench process, photo for 1920 x 1080: median %s ms, first %s, slowest %s; peak %.1f MiB\n' \
  "${sorted[$((runs / 2))]}" "${times[0]}" "${sorted[$((runs - 1))]}" "$(echo "$peak / 1024" | bc -l)"
