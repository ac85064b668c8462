#!/usr/bin/env bash
# marvolen under Xvfb on a desktop with a window manager (openbox), which maximizes the window after it is
# first shown. Started without a hand-off file it comes up with no message box; started with sample.pmt
# handed over, the first picture's marks are drawn once the window is maximized. Screenshots of both starts
# are kept.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
xvfb_prepare "$1" openbox xprop
shots="$build/tests/window"
mkdir -p "$shots"
rm -f "$shots/marvolen_wm_no_library.png" "$shots/marvolen_wm_library.png"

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
exitbutton
echo "PASS"
INNER
xvfb_run_inner "$work/inner.sh" "$folder" "$work/tmp" "$shots"
