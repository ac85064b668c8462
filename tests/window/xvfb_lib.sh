# Shared by the real-window tests: marvolen started under Xvfb on a copy of the sample program folder with
# sample.pmt handed over, and its library password prompt answered with xdotool. Sourced twice: by the test
# script (xvfb_prepare, xvfb_run_inner) and by the script that runs inside Xvfb (the other functions).

xvfb_lib="${BASH_SOURCE[0]}"

# The windows are found by their Chinese titles: xdotool matches names as regular expressions in the locale's
# character set, and under the C locale no Chinese title matches. Debian always has C.UTF-8.
case "$(locale charmap 2>/dev/null)" in
  UTF-8) ;;
  *) export LC_ALL=C.UTF-8 ;;
esac

# xvfb_prepare BUILD [TOOL...]: skips (return code 77) when xvfb-run, xdotool, ImageMagick or a named tool is
# missing; makes $work (removed at exit) holding $folder, a copy of the sample program folder with the
# hand-off file for sample.pmt, and an empty $work/tmp for marvolen's temporary files.
xvfb_prepare() {
  build="$1"; shift
  local tool
  for tool in xvfb-run xdotool import convert "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  sample="$build/sample"
  [ -x "$sample/marvolen" ] || { echo "FAIL: $sample/marvolen is missing (build the sample_folder target)"; exit 1; }
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  folder="$work/program"
  cp -r "$sample" "$folder"
  printf 'sample.pmt\r\ngo\r\n' > "$folder/filetemp.txt"
  mkdir "$work/tmp"
}

# xvfb_run_inner SCRIPT ARG...: runs SCRIPT under a fresh Xvfb screen, where it sources this file through
# $XVFB_LIB; shows marvolen's log when it fails and returns its code. On a loaded machine xvfb-run now and then
# hands over a display that refuses connections (its xauth step gives up quietly): when marvolen says so, the
# script runs once more, on a new server and a fresh copy of the program folder.
xvfb_run_inner() {
  local attempt rc
  for attempt in 1 2; do
    xvfb-run -a -s "-screen 0 1280x1024x24" env XVFB_LIB="$xvfb_lib" bash "$@"
    rc=$?
    if ((rc == 0 || attempt == 2)) || ! grep -q "could not connect to display" "$work/marvolen.log" 2>/dev/null; then
      break
    fi
    echo "note: marvolen could not connect to the X server xvfb-run started; running again on a new one"
    rm -rf "$folder" "$work/tmp" "$work/marvolen.log"
    cp -r "$sample" "$folder"
    printf 'sample.pmt\r\ngo\r\n' > "$folder/filetemp.txt"
    mkdir "$work/tmp"
  done
  [ $rc -ne 0 ] && cat "$work/marvolen.log" 2>/dev/null
  return $rc
}

fail() { echo "FAIL: $*"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; exit 1; }

waitfor() { # name pattern, seconds -> window id
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    local id
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# xvfb_start_marvolen FOLDER TMP: starts FOLDER's marvolen with its temporary files under TMP, its log in
# TMP/../marvolen.log; sets $pid.
xvfb_start_marvolen() {
  export TMPDIR="$2"
  # Qt makes its runtime folder under TMPDIR when none is set; keep it out of the folder checked for leftovers.
  export XDG_RUNTIME_DIR="$2/../xdg-runtime"
  mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
  [ -f "$1/fonts.conf" ] && export FONTCONFIG_FILE="$1/fonts.conf"
  unset QT_QPA_PLATFORM
  "$1/marvolen" > "$2/../marvolen.log" 2>&1 &
  pid=$!
}

# xvfb_start_openbox TMP: starts the openbox window manager on the screen (its log in TMP/../openbox.log) and
# waits until it manages the screen; sets $wm_pid.
xvfb_start_openbox() {
  HOME="$1/.." openbox --sm-disable > "$1/../openbox.log" 2>&1 &
  wm_pid=$!
  local i
  for ((i = 0; i < 100; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not start"
}

# xvfb_no_other_window WHAT: fails when marvolen ($pid) shows a window besides $main (a message box, say).
xvfb_no_other_window() {
  local id name
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$id" = "$main" ] && continue
    name="$(xdotool getwindowname "$id" 2>/dev/null)"
    fail "$1: a window '$name' appeared besides the main window"
  done
}

# xvfb_answer_password: types sample.pmt's library password into the prompt and presses OK; sets $prompt.
# The prompt's OK button stands at 1200,1080 twips (975 x 375) in its client area: pixels are twips / 15.
xvfb_answer_password() {
  prompt="$(waitfor '密码确认' 30)" || fail "the password prompt did not appear"
  xdotool windowactivate --sync "$prompt" 2>/dev/null || xdotool windowfocus --sync "$prompt"
  xdotool type --delay 20 --window "$prompt" "tessan"
  sleep 0.3
  xdotool mousemove --window "$prompt" $(( (1200 + 975 / 2) / 15 )) $(( (1080 + 375 / 2) / 15 )) click 1
}

# xvfb_main_window FOLDER: waits for the main window ($main) and checks that its start-up caption names
# FOLDER's sample.pmt; sets X, Y, WIDTH and HEIGHT (its client area in screen pixels) and wtw, the form's
# width in twips (the client area plus the frame, at 15 twips a pixel).
xvfb_main_window() {
  main="$(waitfor 'Ovadex_企业版R_' 30)" || fail "the main window did not appear"
  sleep 2
  local caption expected="Ovadex_企业版R_$1/sample.pmt"
  caption="$(xdotool getwindowname "$main")"
  [ "$caption" = "$expected" ] || fail "start-up caption '$caption', expected '$expected'"
  eval "$(xdotool getwindowgeometry --shell "$main")"
  wtw=$(( WIDTH * 15 + 120 ))
}

# px TWIPS: the pixels of a length in twips, at 15 twips a pixel.
px() { echo $(( $1 / 15 )); }

# xvfb_exit_marvolen X Y: clicks the exit button at pixel X,Y of $main and checks that marvolen ends with 0.
xvfb_exit_marvolen() {
  xdotool mousemove --window "$main" "$1" "$2" click 1
  local i
  for ((i = 0; i < 200; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the exit button did not end marvolen"
  wait "$pid"; local rc=$?
  [ "$rc" -eq 0 ] || fail "marvolen ended with $rc"
}
