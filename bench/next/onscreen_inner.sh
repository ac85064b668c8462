#!/usr/bin/env bash
# Runs inside Xvfb for onscreen.sh: BUILD WORK ROUNDS.
set -uo pipefail
build="$1"; work="$2"; rounds="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../startup/onscreen_lib.sh"
onscreen_setup "$build" "$work"
steps=7

# watch COLOUR: starts the watcher for COLOUR and waits until it reads the screen; sets $wpid.
watch() {
  "$watcher" watch 20000 "$1" > "$work/watch.out" &
  wpid=$!
  onscreen_wait_ready "$work/watch.out"
}

# round NAME: opens the pictures in NAME, waits for the first, then presses next $steps times; prints the
# milliseconds of each press.
round() {
  local name="$1" cmd
  case "$name" in
    marvolen) printf 'next.pmt\r\ngo\r\n' > "$work/program/filetemp.txt"; cmd=("$work/program/marvolen") ;;
    feh) cmd=(feh --sort filename --auto-zoom --scale-down "$work/program/next/") ;;
    qimgv) cmd=(qimgv "$work/program/next/01.jpg") ;;
  esac
  watch magenta
  /usr/bin/time -f '%M' -o "$work/mem.out" "${cmd[@]}" > /dev/null 2>&1 &
  local vpid=$!
  wait "$wpid"
  sleep 1.5 # the window settles (maximized, neighbours read ahead where a viewer does that)
  local id; id="$(xdotool search --onlyvisible --pid "$(pgrep -P "$vpid" | head -1)" 2>/dev/null | tail -1)"
  [ -n "$id" ] && { xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id" 2>/dev/null; }
  if [ "$name" = marvolen ]; then
    # The next button: the tool frame stands at the form's width less 2285 twips, 2880 down; the button at
    # 1050,540 inside it, 885 x 300; 15 twips a pixel, the form 120 twips wider than its client area.
    eval "$(xdotool getwindowgeometry --shell "$id")"
    local wtw=$(( WIDTH * 15 + 120 ))
    xdotool mousemove --window "$id" $(( (wtw - 2285 + 1050 + 442) / 15 )) $(( (2880 + 540 + 150) / 15 ))
  fi
  local i colour start seen times=()
  for ((i = 1; i <= steps; i++)); do
    colour=$([ $((i % 2)) -eq 1 ] && echo green || echo magenta)
    watch "$colour"
    start="$(date +%s%N)"
    if [ "$name" = marvolen ]; then xdotool click 1; else xdotool key Right; fi
    wait "$wpid"
    seen="$(tail -1 "$work/watch.out")"
    [ "$seen" = timeout ] && { times+=(timeout); continue; }
    times+=("$(( (seen - start) / 1000000 ))")
    sleep 0.5 # idle between presses, as a user looks at the picture
  done
  onscreen_end "$vpid"
  echo "${times[*]} $(tail -1 "$work/mem.out")"
}

viewers=(marvolen feh qimgv)
declare -A firsts all peaks
for viewer in "${viewers[@]}"; do round "$viewer" > /dev/null; done # fills the file cache
for ((r = 0; r < rounds; r++)); do
  for viewer in "${viewers[@]}"; do
    out=($(round "$viewer"))
    kib="${out[-1]}"; unset 'out[-1]'
    firsts[$viewer]="${firsts[$viewer]:-} ${out[0]}"
    all[$viewer]="${all[$viewer]:-} ${out[*]}"
    [ "$kib" -gt "${peaks[$viewer]:-0}" ] 2>/dev/null && peaks[$viewer]="$kib"
  done
done
echo "next, 6000x4000 JPEG, maximized on 1920x1080 under openbox, $rounds interleaved rounds of $steps presses:"
for viewer in "${viewers[@]}"; do
  f=($(printf '%s\n' ${firsts[$viewer]} | grep -v timeout | sort -n))
  printf '%-9s first press (median of rounds) %5s ms; ' "$viewer" "${f[$(( ${#f[@]} / 2 ))]:-?}"
  onscreen_figures "all presses" ${all[$viewer]}
  median_of[$viewer]="${median_of[all presses]}"
  printf '; peak %6.1f MB\n' "$(echo "${peaks[$viewer]:-0} / 1024" | bc -l)"
done
onscreen_ratios marvolen feh qimgv
