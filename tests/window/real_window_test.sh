#!/usr/bin/env bash
# Starts marvolen under Xvfb in a copy of the sample program folder with a hand-off file naming sample.pmt,
# answers the library password prompt with xdotool, checks the caption, takes a screenshot that must show
# the fitted picture, zooms in, drags the navigator frame and the vertical splitter bar (a screenshot of
# each), opens the find window, searches, replaces and closes it, opens the full-screen window and leaves
# it by its exit icon (a screenshot of each), presses the exit button and checks that no temporary file is
# left behind.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
xvfb_prepare "$1"
shot="$build/tests/window/marvolen_real_window.png"
mkdir -p "$(dirname "$shot")"
rm -f "${shot%.png}"*.png

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
folder="$1"; tmp="$2"; shot="$3"
shot_zoom="${shot%.png}_zoom.png"; shot_pan="${shot%.png}_navigator.png"; shot_split="${shot%.png}_splitter.png"
source "$XVFB_LIB"
xvfb_start_marvolen "$folder" "$tmp"
xvfb_answer_password
[ -f "$folder/filetemp.txt" ] && fail "the hand-off file was not consumed"

xvfb_main_window "$folder"
import -window root "$shot" || fail "no screenshot"

# The fitted picture fills the view area's middle: many colours there, not the flat background.
wth=$(( HEIGHT * 15 + 510 ))
vx=$(( (2325 + 200) / 15 + X )); vy=$(( (120 + 200) / 15 + Y ))
vw=$(( (wtw - 4730 - 290 - 400) / 15 )); vh=$(( (wth - 1750 - 320 - 400) / 15 ))
colours="$(convert "$shot" -crop "${vw}x${vh}+${vx}+${vy}" +repage -format %k info:)"
echo "colours in the view area: $colours"
[ "$colours" -gt 64 ] || fail "the view area shows no picture ($colours colours)"

# Zoom, navigator and splitter. A click on the picture gives the slider the focus; twenty presses of the
# right arrow zoom to twice the fitted size.
crop="${vw}x${vh}+${vx}+${vy}"
differs() { # file file [geometry] -> number of pixels that differ in the view area (or the given part)
  convert "$1" -crop "${3:-$crop}" +repage "$tmp/../a.png" && convert "$2" -crop "${3:-$crop}" +repage "$tmp/../b.png" \
    && compare -metric AE "$tmp/../a.png" "$tmp/../b.png" null: 2>&1 | cut -d' ' -f1
  rm -f "$tmp/../a.png" "$tmp/../b.png"
}
cx=$(( vx - X + vw / 2 )); cy=$(( vy - Y + vh / 2 ))
xdotool mousemove --window "$main" "$cx" "$cy" click 1
sleep 0.3
xdotool key --delay 30 --repeat 20 Right
sleep 1
import -window root "$shot_zoom" || fail "no screenshot"
[ "$(differs "$shot" "$shot_zoom")" -gt 1000 ] || fail "the picture did not zoom"

# The navigator's place (Shape2) ends 330 twips left of the window's right edge, 1825 x 1531 from the top 110;
# at zoom 2 its red frame is half the box about the centre. Drag it up and to the left.
nx=$(( (wtw - 330 - 1825 / 2) / 15 )); ny=$(( (110 + 1531 / 2) / 15 ))
xdotool mousemove --window "$main" "$nx" "$ny" sleep 0.2 mousedown 1 sleep 0.2 \
  mousemove --window "$main" $(( nx - 10 )) $(( ny - 8 )) sleep 0.2 \
  mousemove --window "$main" $(( nx - 25 )) $(( ny - 20 )) sleep 0.2 mouseup 1
sleep 1
import -window root "$shot_pan" || fail "no screenshot"
[ "$(differs "$shot_zoom" "$shot_pan")" -gt 1000 ] || fail "dragging the navigator frame did not pan the picture"

# The vertical splitter bar (Label2, 100 twips wide at 2155) dragged 40 pixels to the left: the view widens
# and the picture is fitted again.
sx=$(( (2155 + 50) / 15 )); sy=$(( (120 + 3000) / 15 ))
xdotool mousemove --window "$main" "$sx" "$sy" sleep 0.2 mousedown 1 sleep 0.2 \
  mousemove --window "$main" $(( sx - 20 )) "$sy" sleep 0.2 \
  mousemove --window "$main" $(( sx - 40 )) "$sy" sleep 0.2 mouseup 1
sleep 1
import -window root "$shot_split" || fail "no screenshot"
[ "$(differs "$shot_pan" "$shot_split")" -gt 1000 ] || fail "the splitter drag did not refit the picture"
# The tree's old right edge is now inside the view: the column left of the old bar changed.
[ "$(differs "$shot_pan" "$shot_split" "40x200+$(( X + sx - 40 ))+$(( Y + sy ))")" -gt 100 ] || fail "the splitter bar did not move"

# The find window: the find button (Frame2's first column, third row) opens it; "mm" is in every page's
# notes. Find next selects it, the replacement text replaces it, and "结束" closes the window again.
fx=$(( (wtw - 2285 + 120 + 442) / 15 )); fy=$(( (2880 + 860 + 150) / 15 ))
xdotool mousemove --window "$main" "$fx" "$fy" click 1
find="$(waitfor '查找与替换' 20)" || fail "the find window did not appear"
sleep 1
xdotool windowactivate --sync "$find" 2>/dev/null || xdotool windowfocus --sync "$find"
xdotool type --delay 20 --window "$find" "mm"
sleep 0.3
findclick() { xdotool mousemove --window "$find" $(( $1 / 15 )) $(( $2 / 15 )) click 1; sleep 0.5; }
findclick $(( 4920 + 547 )) $(( 120 + 187 ))       # 查找下一个
findclick $(( 1080 + 1800 )) $(( 600 + 187 ))      # the replacement text
xdotool key --window "$find" ctrl+a
xdotool type --delay 20 --window "$find" "MM"
sleep 0.3
findclick $(( 4920 + 547 )) $(( 1320 + 187 ))      # 替换
findclick $(( 4920 + 547 )) $(( 120 + 187 ))       # 查找下一个 again
findshot="$(dirname "$shot")/marvolen_find_window.png"
import -window root "$findshot" || fail "no screenshot of the find window"
findclick $(( 4920 + 547 )) $(( 2040 + 187 ))      # 结束
sleep 0.5
[ -z "$(xdotool search --onlyvisible --name '查找与替换' 2>/dev/null)" ] || fail "the find window stayed open"

# Full screen: the button beside the find button opens picmax over the whole screen (1280 x 1024 here); the
# 640 x 480 sample fills its width, 960 pixels high from 32. The icon panel (1935 x 855 twips) stands 100
# twips inside the picture's lower right corner; its exit icon, the last of the first row, at 1560,200.
fsx=$(( (wtw - 2285 + 1050 + 442) / 15 )); fsy=$(( (2880 + 860 + 150) / 15 ))
xdotool mousemove --window "$main" "$fsx" "$fsy" click 1
full="$(waitfor '全屏显示' 20)" || fail "the full-screen window did not appear"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$full" | sed 's/^/FULL_/')"
[ "$FULL_WIDTH" -eq 1280 ] && [ "$FULL_HEIGHT" -eq 1024 ] || fail "the full-screen window is ${FULL_WIDTH}x${FULL_HEIGHT}"
fullshot="$(dirname "$shot")/marvolen_full_screen.png"
import -window root "$fullshot" || fail "no screenshot of the full-screen window"
colours="$(convert "$fullshot" -crop 1000x800+140+100 +repage -format %k info:)"
echo "colours on the full screen: $colours"
[ "$colours" -gt 64 ] || fail "the full-screen window shows no picture ($colours colours)"
px=$(( (1280 * 15 - 1935 - 100) / 15 )); py=$(( ((32 + 960) * 15 - 855 - 100) / 15 ))
xdotool mousemove "$(( px + (1560 + 127) / 15 ))" "$(( py + (200 + 127) / 15 ))" click 1
sleep 1
[ -z "$(xdotool search --onlyvisible --name '^全屏显示$' 2>/dev/null)" ] || fail "the exit icon did not leave full screen"

# The exit button: Frame2 stands at W - 2285 twips, the button at 1050,220 inside it, 885 x 300.
bx=$(( (wtw - 2285 + 1050 + 442) / 15 )); by=$(( (2880 + 220 + 150) / 15 ))
xvfb_exit_marvolen "$bx" "$by"
# The working folders' parent stays for the next start; nothing else does, and it is left empty.
parent="tessan-work-$(id -u)"
left="$(ls -A "$tmp" | grep -vxF "$parent" || true)"
[ -z "$left" ] || fail "temporary files left: $left"
left="$(ls -A "$tmp/$parent" 2>/dev/null || true)"
[ -z "$left" ] || fail "working folders left: $left"
for f in PicTemp PicTemp1 RichTemp1 RichTemp2 biashishi.txt filetemp.txt; do
  [ -e "$folder/$f" ] && fail "$f left in the program folder"
done
echo "PASS"
INNER
xvfb_run_inner "$work/inner.sh" "$folder" "$work/tmp" "$shot"
