#!/usr/bin/env bash
# Starts marvolen under Xvfb in a copy of the sample program folder with sample.pmt handed over, answers the
# library password prompt, then picks "English" and "中文" in the language box with the mouse and keys as a
# user would. Each choice must change the window caption and the painted tool column; a screenshot of each
# language is left in the build folder (tests/languageswitch/marvolen_language_english.png and
# marvolen_language_chinese.png). Skipped (return code 77) only when xvfb-run, xdotool or ImageMagick is missing.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../window/xvfb_lib.sh"
xvfb_prepare "$1" compare
shots="$build/tests/languageswitch"
mkdir -p "$shots"
rm -f "$shots/marvolen_language_english.png" "$shots/marvolen_language_chinese.png"

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
folder="$1"; tmp="$2"; shots="$3"
source "$XVFB_LIB"
xvfb_start_marvolen "$folder" "$tmp"
xvfb_answer_password

xvfb_main_window "$folder"
library="$folder/sample.pmt"

# Frame2 stands at W - 2285, 2880 twips; the language box at 1050,1275 inside it, 885 x 315. The tool
# column (Frame2 and the frames above it) is what the switch repaints.
frame_left=$(( wtw - 2285 ))
arrow_x=$(( (frame_left + 1050 + 885 - 120) / 15 )); arrow_y=$(( (2880 + 1275 + 157) / 15 ))
column="$(( 2055 / 15 ))x$(( 5070 / 15 ))+$(( frame_left / 15 + X ))+$(( 2880 / 15 + Y ))"

# Opens the language box's list with a click on its arrow and picks the item at the given row with keys.
choose() { # row (0: 中文, 1: English), expected caption prefix
  local downs="" i
  for ((i = 0; i < $1; i++)); do downs="$downs Down"; done
  xdotool mousemove --window "$main" "$arrow_x" "$arrow_y" click 1
  sleep 0.5
  xdotool key Home $downs Return
  for ((i = 0; i < 50; i++)); do
    [ "$(xdotool getwindowname "$main")" = "$2$library" ] && { sleep 1; return 0; }
    sleep 0.1
  done
  return 1
}

import -window root "$tmp/../start.png" || fail "no screenshot at start-up"
choose 1 'Ovadex_Pro_R_' || fail "picking English left the caption '$(xdotool getwindowname "$main")'"
import -window root "$shots/marvolen_language_english.png" || fail "no screenshot in English"
choose 0 'Ovadex_企业版R_' || fail "picking 中文 left the caption '$(xdotool getwindowname "$main")'"
import -window root "$shots/marvolen_language_chinese.png" || fail "no screenshot in Chinese"

# The tool column must look different in English, and the same again in Chinese except for the language
# box, which shows the chosen item instead of the position.
differ() { compare -metric AE -crop "$column" "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
english="$(differ "$tmp/../start.png" "$shots/marvolen_language_english.png")"
echo "pixels changed by English: $english"
[ "${english%.*}" -gt 500 ] || fail "the tool column did not change in English ($english pixels)"
back="$(differ "$shots/marvolen_language_english.png" "$shots/marvolen_language_chinese.png")"
echo "pixels changed back to Chinese: $back"
[ "${back%.*}" -gt 500 ] || fail "the tool column did not change back to Chinese ($back pixels)"

# The exit button: at 1050,240 inside Frame2, 885 x 315.
xvfb_exit_marvolen $(( (frame_left + 1050 + 442) / 15 )) $(( (2880 + 240 + 157) / 15 ))
echo "PASS"
INNER
xvfb_run_inner "$work/inner.sh" "$folder" "$work/tmp" "$shots"
