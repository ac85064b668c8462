# Shared by the on-screen benchmarks (startup/inner.sh, next/onscreen_inner.sh), sourced inside Xvfb.

# onscreen_setup BUILD WORK: the environment of the viewers, $watcher, and openbox managing the screen with a
# rule that maximizes every window as it is mapped (marvolen maximizes itself; feh and qimgv are maximized
# alike); sets $wm_pid.
onscreen_setup() {
  watcher="$1/bench/startup/startup_bench"
  export TMPDIR="$2/tmp" XDG_RUNTIME_DIR="$2/xdg-runtime" XDG_CONFIG_HOME="$2/config" HOME="$2"
  unset QT_QPA_PLATFORM
  [ -f "$2/program/fonts.conf" ] && export FONTCONFIG_FILE="$2/program/fonts.conf"
  mkdir -p "$2/config/openbox"
  cat > "$2/config/openbox/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications><application class="*"><maximized>yes</maximized></application></applications>
</openbox_config>
XML
  openbox --sm-disable > "$2/openbox.log" 2>&1 &
  wm_pid=$!
  local i
  for ((i = 0; i < 100; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "openbox did not start" >&2
  exit 1
}

# onscreen_wait_ready FILE: waits until the watcher writing FILE can read the screen.
onscreen_wait_ready() {
  local i
  for ((i = 0; i < 500; i++)); do grep -q ready "$1" 2>/dev/null && return 0; sleep 0.01; done
}

# onscreen_end PID: ends the viewer started under /usr/bin/time as PID (the child of that process), and waits.
onscreen_end() {
  local child
  for child in $(pgrep -P "$1"); do kill -TERM "$child" 2>/dev/null; done
  wait "$1" 2>/dev/null
  sleep 0.3
}

# onscreen_figures NAME MS...: "NAME first .. ms, median .. ms, slowest .. ms (n)" without a line end; sets
# median_of[NAME].
declare -A median_of
onscreen_figures() {
  local name="$1"; shift
  local sorted; sorted=($(printf '%s\n' "$@" | grep -v timeout | sort -n))
  local n=${#sorted[@]}
  [ "$n" -eq 0 ] && { printf '%-9s no picture seen' "$name"; median_of[$name]=0; return; }
  median_of[$name]="${sorted[$((n / 2))]}"
  printf '%-9s first %5s ms, median %5s ms, slowest %5s ms (%d)' "$name" "$1" "${median_of[$name]}" "${sorted[$((n - 1))]}" "$n"
}

# onscreen_ratios A B C: A's median over B's and over C's.
onscreen_ratios() {
  local a="${median_of[$1]}"
  [ "${median_of[$2]:-0}" -gt 0 ] && [ "${median_of[$3]:-0}" -gt 0 ] || return 0
  printf '  %s / %s %.2f, %s / %s %.2f (medians)\n' "$1" "$2" "$(echo "$a / ${median_of[$2]}" | bc -l)" \
    "$1" "$3" "$(echo "$a / ${median_of[$3]}" | bc -l)"
}
