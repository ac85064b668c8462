#!/usr/bin/env bash
# Runs inside Xvfb for run.sh: BUILD WORK RUNS.
set -uo pipefail
build="$1"; work="$2"; runs="$3"
watcher="$build/bench/startup/startup_bench"
export TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/xdg-runtime" XDG_CONFIG_HOME="$work/config"
unset QT_QPA_PLATFORM
[ -f "$work/program/fonts.conf" ] && export FONTCONFIG_FILE="$work/program/fonts.conf"

# one NAME COMMAND...: one start; prints "ms peak-KiB"
one() {
  local name="$1"; shift
  [ "$name" = marvolen ] && printf 'bench.pmt\r\ngo\r\n' > "$work/program/filetemp.txt"
  "$watcher" watch 60000 > "$work/watch.out" &
  local wpid=$!
  local i
  for ((i = 0; i < 500; i++)); do grep -q ready "$work/watch.out" 2>/dev/null && break; sleep 0.01; done
  local start; start="$(date +%s%N)"
  /usr/bin/time -f '%M' -o "$work/mem.out" "$@" > /dev/null 2>&1 &
  local vpid=$!
  wait "$wpid"
  local seen; seen="$(tail -1 "$work/watch.out")"
  # The viewer has drawn its picture; let it settle so that its peak memory is its own, then end it.
  sleep 1
  pkill -TERM -P "$vpid" 2>/dev/null; wait "$vpid" 2>/dev/null
  sleep 0.3
  if [ "$seen" = timeout ]; then echo "timeout -"; return; fi
  echo "$(( (seen - start) / 1000000 )) $(tail -1 "$work/mem.out")"
}

declare -A median memory
for viewer in marvolen feh qimgv; do
  case "$viewer" in
    marvolen) cmd=("$work/program/marvolen") ;;
    feh) cmd=(feh "$work/program/first.jpg") ;;
    qimgv) cmd=(qimgv "$work/program/first.jpg") ;;
  esac
  one "$viewer" "${cmd[@]}" > /dev/null # the first start fills the file cache
  times=(); peak=0
  for ((r = 0; r < runs; r++)); do
    read -r ms kib < <(one "$viewer" "${cmd[@]}")
    times+=("$ms"); [ "$kib" != - ] && [ "$kib" -gt "$peak" ] && peak="$kib"
  done
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  median[$viewer]="${sorted[$((runs / 2))]}"
  memory[$viewer]="$peak"
  printf '%-9s start to picture: median %5s ms of %s (%s); peak %6.1f MB\n' "$viewer" "${median[$viewer]}" "$runs" \
    "${times[*]}" "$(echo "$peak / 1024" | bc -l)"
done
faster="${median[feh]}"; [ "${median[qimgv]}" -lt "$faster" ] && faster="${median[qimgv]}"
printf 'marvolen / faster viewer: %.2f (goal <= 0.5)\n' "$(echo "${median[marvolen]} / $faster" | bc -l)"
