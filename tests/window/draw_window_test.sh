#!/usr/bin/env bash
# Starts marvolen under Xvfb on the sample library, hides the picture with its icon in the drawing tools,
# picks the rectangle tool and drags a rectangle across the empty view. The screenshot kept must show the
# rectangle's outline in the pen's red, nothing of the rubber bands inside it and no picture behind it.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
xvfb_prepare "$1"
shot="$build/tests/window/marvolen_draw_window.png"
mkdir -p "$(dirname "$shot")"
rm -f "$shot"

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
folder="$1"; tmp="$2"; shot="$3"
source "$XVFB_LIB"
xvfb_start_marvolen "$folder" "$tmp"
xvfb_answer_password
xvfb_main_window "$folder"
wth=$(( HEIGHT * 15 + 510 ))

# The drawing tools (Frame1) stand at W - 2285 twips, 2160 from the top: the rectangle tool at 270,210 and
# the hide-picture icon at 1770,420 inside it (pixels are twips / 15).
f1x=$(( wtw - 2285 )); f1y=2160
xdotool mousemove --window "$main" $(( (f1x + 1770 + 120) / 15 )) $(( (f1y + 420 + 120) / 15 )) click 1
sleep 0.5
xdotool mousemove --window "$main" $(( (f1x + 270 + 97) / 15 )) $(( (f1y + 210 + 97) / 15 )) click 1
sleep 0.5

# A drag in the lower half of the view, below the marks: 160 x 90 pixels from its start, through a few
# steps so that the rubber band is drawn and taken back several times.
vx=$(( (2325 + 200) / 15 )); vy=$(( (120 + 200) / 15 ))
vw=$(( (wtw - 4730 - 290 - 400) / 15 )); vh=$(( (wth - 1750 - 320 - 400) / 15 ))
x0=$(( vx + vw / 2 - 80 )); y0=$(( vy + vh / 2 + 60 )); x1=$(( x0 + 160 )); y1=$(( y0 + 90 ))
xdotool mousemove --window "$main" "$x0" "$y0" sleep 0.2 mousedown 1 sleep 0.2 \
  mousemove --window "$main" $(( x0 + 40 )) $(( y0 + 30 )) sleep 0.2 \
  mousemove --window "$main" $(( x0 + 200 )) $(( y0 + 120 )) sleep 0.2 \
  mousemove --window "$main" $(( x0 + 100 )) $(( y0 + 60 )) sleep 0.2 \
  mousemove --window "$main" "$x1" "$y1" sleep 0.2 mouseup 1
sleep 1
import -window root "$shot" || fail "no screenshot"

red() { # geometry -> pixels of the pen's pure red in that part of the screen
  convert "$shot" -crop "$1" +repage -fill black +opaque '#FF0000' -fill white -opaque '#FF0000' \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}
sx0=$(( X + x0 )); sy0=$(( Y + y0 )); sx1=$(( X + x1 )); sy1=$(( Y + y1 ))
# Each side of the outline (a band 9 pixels wide around it, the corners left out) is red along most of
# its length.
top="$(red "140x9+$(( sx0 + 10 ))+$(( sy0 - 4 ))")"
bottom="$(red "140x9+$(( sx0 + 10 ))+$(( sy1 - 4 ))")"
left="$(red "9x70+$(( sx0 - 4 ))+$(( sy0 + 10 ))")"
right="$(red "9x70+$(( sx1 - 4 ))+$(( sy0 + 10 ))")"
echo "red pixels along the sides: top $top bottom $bottom left $left right $right"
[ "$top" -ge 140 ] && [ "$bottom" -ge 140 ] && [ "$left" -ge 70 ] && [ "$right" -ge 70 ] \
  || fail "the rectangle's outline is not drawn"
# Inside, where the rubber bands passed, nothing red is left; beyond the release no band is left either.
inside="$(red "140x70+$(( sx0 + 10 ))+$(( sy0 + 10 ))")"
beyond="$(red "40x30+$(( sx1 + 5 ))+$(( sy1 + 5 ))")"
echo "red pixels inside: $inside, beyond the release: $beyond"
[ "$inside" -eq 0 ] && [ "$beyond" -eq 0 ] || fail "a rubber band was left on the view"
# The hidden picture leaves the view in one flat colour inside the rectangle.
colours="$(convert "$shot" -crop "140x70+$(( sx0 + 10 ))+$(( sy0 + 10 ))" +repage -format %k info:)"
[ "$colours" -eq 1 ] || fail "the picture still shows behind the drawing ($colours colours)"

bx=$(( (wtw - 2285 + 1050 + 442) / 15 )); by=$(( (2880 + 220 + 150) / 15 ))
xvfb_exit_marvolen "$bx" "$by"
echo "PASS"
INNER
xvfb_run_inner "$work/inner.sh" "$folder" "$work/tmp" "$shot"
