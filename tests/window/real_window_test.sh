#!/usr/bin/env bash
# Starts marvolen under Xvfb in a copy of the sample program folder with a hand-off file naming sample.pmt,
# answers the library password prompt with xdotool, checks the caption, takes a screenshot that must show
# the fitted picture, presses the exit button and checks that no temporary file is left behind.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
xvfb_prepare "$1"
shot="$build/tests/window/marvolen_real_window.png"
mkdir -p "$(dirname "$shot")"
rm -f "$shot"

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
folder="$1"; tmp="$2"; shot="$3"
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

# The exit button: Frame2 stands at W - 2285 twips, the button at 1050,220 inside it, 885 x 300.
bx=$(( (wtw - 2285 + 1050 + 442) / 15 )); by=$(( (2880 + 220 + 150) / 15 ))
xvfb_exit_marvolen "$bx" "$by"
left="$(ls -A "$tmp")"
[ -z "$left" ] || fail "temporary files left: $left"
for f in PicTemp PicTemp1 RichTemp1 RichTemp2 biashishi.txt filetemp.txt; do
  [ -e "$folder/$f" ] && fail "$f left in the program folder"
done
echo "PASS"
INNER
xvfb_run_inner "$work/inner.sh" "$folder" "$work/tmp" "$shot"
