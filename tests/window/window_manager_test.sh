#!/usr/bin/env bash
# marvolen under Xvfb on a desktop with a window manager (openbox), which maximizes the window after it is
# first shown. Started without a hand-off file it comes up with no message box; started with sample.pmt
# handed over, the first picture's marks are drawn once the window is maximized, and stay drawn after a
# splitter release that lays the window out again. The find window opens centred with its frame over the
# maximized window on its first showing, with a close box only (openbox neither minimizes nor maximizes it),
# the main window can cover it, and the find button brings it back to the front. The open button's password
# prompt stands centred with its frame over the main window, maximized and restored. Screenshots of the
# starts, the release, the find window and the prompts are kept.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
xvfb_prepare "$1" openbox xprop xwininfo
shots="$build/tests/window"
mkdir -p "$shots"
rm -f "$shots"/marvolen_wm_*.png

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
folder="$1"; tmp="$2"; shots="$3"
source "$XVFB_LIB"
xvfb_start_openbox "$tmp"

# waitmaximized: waits until the window manager has maximized $main; sets X, Y, WIDTH, HEIGHT and wtw.
waitmaximized() {
  local i
  for ((i = 0; i < 100; i++)); do
    xprop -id "$main" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_MAXIMIZED_VERT && break
    sleep 0.1
  done
  ((i < 100)) || fail "the window manager did not maximize the main window"
  sleep 2
  eval "$(xdotool getwindowgeometry --shell "$main")"
  wtw=$(( WIDTH * 15 + 120 ))
  (( WIDTH > 1200 && HEIGHT > 900 )) || fail "the maximized window is ${WIDTH}x${HEIGHT} pixels"
}

# frame WINDOW: "x y width height" of its outer frame on screen: the client area's place (xwininfo) widened by
# the frame extents the window manager announces.
frame() {
  local info x y w h l r t b
  info="$(xwininfo -id "$1")"
  x=$(awk '/Absolute upper-left X/ { print $4 }' <<< "$info")
  y=$(awk '/Absolute upper-left Y/ { print $4 }' <<< "$info")
  w=$(awk '/^ *Width:/ { print $2 }' <<< "$info")
  h=$(awk '/^ *Height:/ { print $2 }' <<< "$info")
  read -r l r t b <<< "$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)"
  echo "$(( x - ${l:-0} )) $(( y - ${t:-0} )) $(( w + ${l:-0} + ${r:-0} )) $(( h + ${t:-0} + ${b:-0} ))"
}

# centred WHAT WINDOW: fails unless WINDOW's frame stands centred over the main window's frame, within 3 pixels
# (the two frames differ by a pixel or two, and twips round to pixels).
centred() {
  local mx my mw mh cx cy cw ch ex ey
  read -r mx my mw mh <<< "$(frame "$main")"
  read -r cx cy cw ch <<< "$(frame "$2")"
  ex=$(( mx + (mw - cw) / 2 )); ey=$(( my + (mh - ch) / 2 ))
  echo "$1: frame ${cw}x${ch} at $cx,$cy; main ${mw}x${mh} at $mx,$my; centred would be $ex,$ey"
  (( cx - ex <= 3 && ex - cx <= 3 && cy - ey <= 3 && ey - cy <= 3 )) ||
    fail "$1 is not centred over the main window: at $cx,$cy instead of $ex,$ey"
}

# exitbutton: presses the exit button (Frame2 at W - 2285 twips, the button at 1050,220 inside it).
exitbutton() {
  xvfb_exit_marvolen $(( (wtw - 2285 + 1050 + 442) / 15 )) $(( (2880 + 220 + 150) / 15 ))
}

# 1. No hand-off file: the window comes up with the cover picture and no message at all, also once it has
# the focus.
mv "$folder/filetemp.txt" "$tmp/../filetemp.txt"
xvfb_start_marvolen "$folder" "$tmp"
main="$(waitfor 'Ovadex_企业版R_' 30)" || fail "the main window did not appear"
waitmaximized
xvfb_no_other_window "started without a library"
xdotool windowactivate --sync "$main" 2>/dev/null
sleep 1
xvfb_no_other_window "started without a library, focused"
[ "$(xdotool getwindowname "$main")" = "Ovadex_企业版R_" ] || fail "caption '$(xdotool getwindowname "$main")'"
import -window root "$shots/marvolen_wm_no_library.png" || fail "no screenshot"
exitbutton

# 2. sample.pmt handed over: after the password the window is maximized by the window manager, and the first
# picture shows its marks (frames and captions in pink, 0xFF80FF) in the view area.
mv "$tmp/../filetemp.txt" "$folder/filetemp.txt"
xvfb_start_marvolen "$folder" "$tmp"
xvfb_answer_password
# The pointer leaves the prompt's place, which the picture takes: a move over the picture hides the marks.
xdotool mousemove 1270 5
xvfb_main_window "$folder"
waitmaximized
xvfb_no_other_window "started with sample.pmt"
shot="$shots/marvolen_wm_library.png"
import -window root "$shot" || fail "no screenshot"
wth=$(( HEIGHT * 15 + 510 ))
vx=$(( 2325 / 15 + X )); vy=$(( 120 / 15 + Y ))
vw=$(( (wtw - 4730 - 290) / 15 )); vh=$(( (wth - 1750 - 320) / 15 ))
pink="$(convert "$shot" -crop "${vw}x${vh}+${vx}+${vy}" +repage -fill black +opaque '#FF80FF' \
          -fill white -opaque '#FF80FF' -format '%[fx:int(mean*w*h+0.5)]' info:)"
echo "mark pixels in the view area: $pink"
[ "$pink" -gt 200 ] || fail "the first picture's marks are not drawn ($pink mark pixels)"

# markpixels FILE: the mark pixels (0xFF80FF) in the view area of the default split.
markpixels() {
  convert "$1" -crop "${vw}x${vh}+${vx}+${vy}" +repage -fill black +opaque '#FF80FF' \
    -fill white -opaque '#FF80FF' -format '%[fx:int(mean*w*h+0.5)]' info:
}

# 3. The vertical splitter bar (Label2, 100 twips wide at 2155) dragged in one step until the tree is narrower
# than the layout allows: the release lays the window out again, and the marks are drawn again over the
# picture. The pointer then leaves for the title bar without crossing the picture.
sx=$(( (2155 + 50) / 15 )); sy=$(( (120 + 3000) / 15 ))
xdotool mousemove --window "$main" "$sx" "$sy" sleep 0.3 mousedown 1 sleep 0.3 \
  mousemove --window "$main" $(( sx - 120 )) "$sy" sleep 0.3 mouseup 1
sleep 1
xdotool mousemove 1270 5
sleep 1
shot="$shots/marvolen_wm_splitter_release.png"
import -window root "$shot" || fail "no screenshot"
pink="$(markpixels "$shot")"
echo "mark pixels after the splitter release: $pink"
[ "$pink" -gt 200 ] || fail "the marks are not drawn after the splitter release ($pink mark pixels)"

# 4. The find button (Frame2's first column, third row) opens the find window over the maximized window's
# centre, with no minimize or maximize button: openbox offers neither action, and refuses a minimize.
fx=$(( (wtw - 2285 + 120 + 442) / 15 )); fy=$(( (2880 + 860 + 150) / 15 ))
xdotool mousemove --window "$main" "$fx" "$fy" click 1
find="$(waitfor '查找与替换' 20)" || fail "the find window did not appear"
sleep 1
actions="$(xprop -id "$find" _NET_WM_ALLOWED_ACTIONS)"
echo "$actions"
case "$actions" in
  *_NET_WM_ACTION_CLOSE*) ;;
  *) fail "the find window has no close action" ;;
esac
case "$actions" in
  *MINIMIZE* | *MAXIMIZE*) fail "the find window can be minimized or maximized" ;;
esac
# This is the find window's first showing: placed before the window manager has framed it.
centred "the find window on its first showing" "$find"
import -window root "$shots/marvolen_wm_find_window.png" || fail "no screenshot"
xdotool windowminimize "$find" 2>/dev/null
sleep 1
xprop -id "$find" WM_STATE | grep -q 'window state: Normal' || fail "the find window was minimized"

# stacked WINDOW: its place in openbox's stacking order, bottom first.
stacked() {
  xprop -root _NET_CLIENT_LIST_STACKING | tr -d , | tr ' ' '\n' | grep '^0x' | nl | awk -v id="$(printf '0x%x' "$1")" '$2 == id { print $1 }'
}
# A click on the main window's title bar puts it over the find window (it has no owner); the find button
# brings the find window back to the front, active.
xdotool mousemove $(( X + 600 )) $(( Y - 8 )) click 1
sleep 1
(( $(stacked "$main") > $(stacked "$find") )) || fail "the main window does not cover the find window"
xdotool mousemove --window "$main" "$fx" "$fy" click 1
sleep 1
(( $(stacked "$find") > $(stacked "$main") )) || fail "the find button did not bring the find window to the front"
[ "$(xdotool getactivewindow)" = "$find" ] || fail "the find window is not active after the find button"
import -window root "$shots/marvolen_wm_find_again.png" || fail "no screenshot"
xdotool mousemove --window "$find" $(( (4920 + 547) / 15 )) $(( (2040 + 187) / 15 )) click 1 # 结束
sleep 1
[ -z "$(xdotool search --onlyvisible --name '查找与替换' 2>/dev/null)" ] || fail "the find window stayed open"

# openlibrary WHAT: opens sample.pmt again with the open button (Frame2's first column, first row) through the
# file dialog, checks that the password prompt stands centred over the main window, and answers the prompt;
# a screenshot of the prompt with the password typed (shown as "*") is kept.
openlibrary() {
  local wtw WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$main")"
  wtw=$(( WIDTH * 15 + 120 ))
  xdotool mousemove --window "$main" $(( (wtw - 2285 + 120 + 442) / 15 )) $(( (2880 + 220 + 150) / 15 )) click 1
  local i
  for ((i = 0; i < 100; i++)); do # the file dialog takes the focus
    [ "$(xdotool getactivewindow 2>/dev/null)" != "$main" ] && break
    sleep 0.1
  done
  sleep 0.5
  xdotool type --delay 20 "$folder/sample.pmt"
  xdotool key Return
  prompt="$(waitfor '密码确认' 30)" || fail "the open button's password prompt did not appear ($1)"
  sleep 1
  centred "the password prompt over the $1 main window" "$prompt"
  xdotool windowactivate --sync "$prompt" 2>/dev/null || xdotool windowfocus --sync "$prompt"
  xdotool type --delay 20 --window "$prompt" "tessan"
  sleep 0.3
  import -window root "$shots/marvolen_wm_password_$1.png" || fail "no screenshot"
  xdotool mousemove --window "$prompt" $(( (1200 + 975 / 2) / 15 )) $(( (1080 + 375 / 2) / 15 )) click 1
  sleep 2
  [ -z "$(xdotool search --onlyvisible --name '密码确认' 2>/dev/null)" ] || fail "the password prompt stayed open"
}

# 5. The open button's password prompt, centred with its frame over the main window: maximized, and again
# after a double click on the title bar has restored the main window to its own size.
openlibrary maximized
read -r mx my mw mh <<< "$(frame "$main")"
xdotool mousemove $(( mx + mw / 3 )) $(( my + 8 )) click --repeat 2 --delay 80 1
sleep 2
xprop -id "$main" _NET_WM_STATE | grep -q MAXIMIZED && fail "the main window stayed maximized"
openlibrary restored
eval "$(xdotool getwindowgeometry --shell "$main")"
wtw=$(( WIDTH * 15 + 120 ))
exitbutton
echo "PASS"
INNER
xvfb_run_inner "$work/inner.sh" "$folder" "$work/tmp" "$shots"
