#!/usr/bin/env bash
# The full-screen window in a real X server without a window manager: the full-screen button ("全屏显示")
# opens it over the whole screen with the picture and its tool panel; the exit icon leaves it and the main
# window is back. A screenshot of the full-screen window is left in the build folder
# (tests/slideshow/fullscreen.png). Skipped (return code 77) only when xvfb-run, xdotool or ImageMagick is
# missing.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../window/xvfb_lib.sh"
xvfb_prepare "$1"
shots="$build/tests/slideshow"
mkdir -p "$shots"
rm -f "$shots/fullscreen.png"

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
folder="$1"; tmp="$2"; shots="$3"
source "$XVFB_LIB"
export XDG_CACHE_HOME="$tmp/../cache"
xvfb_start_marvolen "$folder" "$tmp"
xvfb_answer_password
xvfb_main_window "$folder"

# Frame2 stands at W - 2285, 2880 twips; the full-screen button (Command19) at 1050,860 inside it.
frame_left=$(( wtw - 2285 ))
xdotool mousemove --window "$main" "$(px $(( frame_left + 1050 + 442 )))" "$(px $(( 2880 + 860 + 150 )))" click 1

full="$(waitfor '全屏显示' 20)" || fail "the full-screen window did not appear"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$full" | sed 's/^/F/')"
[ "$FWIDTH" = 1280 ] && [ "$FHEIGHT" = 1024 ] || fail "full-screen window is ${FWIDTH}x${FHEIGHT}, not the screen"
import -window root "$shots/fullscreen.png"

# The picture is centred on black: trimming the black bands leaves the picture's rectangle.
pic="$(convert "$shots/fullscreen.png" -bordercolor black -border 1 -fuzz 2% -trim -format '%w %h %X %Y' info:)"
read -r pw ph pxo pyo <<< "$pic"
pxo=$(( ${pxo#+} - 1 )); pyo=$(( ${pyo#+} - 1 ))
echo "picture at ${pw}x${ph}+${pxo}+${pyo}"
[ "$pw" -eq 1280 ] || [ "$ph" -eq 1024 ] || fail "the picture fills neither the width nor the height of the screen"
# The tool panel (1935 x 855 twips) stands 100 twips inside the picture's lower right corner; the exit icon
# (Image6) at 1560,200 inside it, 255 twips square: a red disc with a white cross, red left of the centre.
exit_x=$(( pxo + pw - $(px $(( 1935 + 100 - 1560 - 127 ))) ))
exit_y=$(( pyo + ph - $(px $(( 855 + 100 - 200 - 127 ))) ))
colour="$(convert "$shots/fullscreen.png" -format "%[pixel:p{$(( exit_x - 5 )),$exit_y}]" info:)"
echo "exit icon at $exit_x,$exit_y: $colour"
IFS=', ' read -r red green blue <<< "$(echo "$colour" | tr -dc '0-9,')"
[ "${red:-0}" -gt 150 ] && [ "${green:-255}" -lt 100 ] && [ "${blue:-255}" -lt 100 ] ||
  fail "no exit icon at $exit_x,$exit_y ($colour)"

xdotool mousemove "$exit_x" "$exit_y" click 1
for ((i = 0; i < 50; i++)); do
  xdotool search --onlyvisible --name '全屏显示' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '全屏显示' >/dev/null 2>&1 && fail "the exit icon did not leave full screen"
kill -0 "$pid" 2>/dev/null || fail "marvolen ended"

xvfb_exit_marvolen "$(px $(( frame_left + 1050 + 442 )))" "$(px $(( 2880 + 220 + 150 )))"
echo "PASS"
INNER
xvfb_run_inner "$work/inner.sh" "$folder" "$work/tmp" "$shots"
