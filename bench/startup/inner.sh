#!/usr/bin/env bash
# Runs inside Xvfb for run.sh: BUILD WORK RUNS. Starts openbox, then times the starts round by round.
set -uo pipefail
build="$1"; work="$2"; runs="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/onscreen_lib.sh"
onscreen_setup "$build" "$work"

# one NAME PICTURE: one start of NAME on PICTURE (jpeg6000, ...); prints "ms peak-KiB"
one() {
  local name="$1" picture="$2" file
  file="$(ls "$work/program/$picture".* | grep -v '\.pmt$' | head -1)"
  local cmd
  case "$name" in
    marvolen) printf '%s.pmt\r\ngo\r\n' "$picture" > "$work/program/filetemp.txt"; cmd=("$work/program/marvolen") ;;
    feh) cmd=(feh --auto-zoom --scale-down "$file") ;;
    qimgv) cmd=(qimgv "$file") ;;
  esac
  "$watcher" watch 60000 magenta > "$work/watch.out" &
  local wpid=$!
  onscreen_wait_ready "$work/watch.out"
  local start; start="$(date +%s%N)"
  /usr/bin/time -f '%M' -o "$work/mem.out" "${cmd[@]}" > /dev/null 2>&1 &
  local vpid=$!
  wait "$wpid"
  local seen; seen="$(tail -1 "$work/watch.out")"
  # The viewer has drawn its picture; let it settle so that its peak memory is its own, then end it.
  sleep 1
  onscreen_end "$vpid"
  if [ "$seen" = timeout ]; then echo "timeout -"; return; fi
  echo "$(( (seen - start) / 1000000 )) $(tail -1 "$work/mem.out")"
}

viewers=(marvolen feh qimgv)
for picture in jpeg6000 jpeg12000 png4000; do
  declare -A times=() peaks=()
  for viewer in "${viewers[@]}"; do one "$viewer" "$picture" > /dev/null; done # fills the file cache
  for ((r = 0; r < runs; r++)); do
    for viewer in "${viewers[@]}"; do
      read -r ms kib < <(one "$viewer" "$picture")
      times[$viewer]="${times[$viewer]:-} $ms"
      [ "$kib" != - ] && [ "$kib" -gt "${peaks[$viewer]:-0}" ] && peaks[$viewer]="$kib"
    done
  done
  echo "$picture, maximized on 1920x1080 under openbox, $runs interleaved rounds:"
  for viewer in "${viewers[@]}"; do
    onscreen_figures "$viewer" ${times[$viewer]}
    printf '; peak %6.1f MB\n' "$(echo "${peaks[$viewer]:-0} / 1024" | bc -l)"
  done
  onscreen_ratios marvolen feh qimgv
  unset times peaks
done
