#!/usr/bin/env bash
# Starts kelvado under Xvfb in a copy of the sample program folder: its window comes up with the caption
# that the sample's User_file.rtf gives. The pointer then opens the menu 文件, its column, and the column
# of 图库 beside it, and clicks 第二图库; the question is answered Yes, and the marvolen of the program folder
# starts and opens second.pmt, handed over through filetemp.txt. Screenshots of the launcher, of its open
# menus and of marvolen are kept beside the test.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
xvfb_prepare "$1"
[ -x "$sample/kelvado" ] || { echo "FAIL: $sample/kelvado is missing (build the sample_folder target)"; exit 1; }
rm -f "$folder/filetemp.txt"
shots="$build/tests/window"
mkdir -p "$shots"
rm -f "$shots"/kelvado_*.png

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
folder="$1"; tmp="$2"; shots="$3"
source "$XVFB_LIB"
export TMPDIR="$tmp"
export XDG_RUNTIME_DIR="$tmp/../xdg-runtime"
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
[ -f "$folder/fonts.conf" ] && export FONTCONFIG_FILE="$folder/fonts.conf"
unset QT_QPA_PLATFORM
"$folder/kelvado" > "$tmp/../marvolen.log" 2>&1 &
pid=$!
viewer_pid=""
trap '[ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null' EXIT

main="$(waitfor 'Tessan 资源管理器' 30)" || fail "the launcher window did not appear"
caption="$(xdotool getwindowname "$main")"
[ "$caption" = "Tessan 资源管理器" ] || fail "caption '$caption'"
sleep 2
kill -0 "$pid" 2>/dev/null || fail "kelvado is not running"
[ -e "$folder/User_file.txt" ] && fail "a plain-text copy of the user file was written"
eval "$(xdotool getwindowgeometry --shell "$main")"
import -window root "$shots/kelvado_real_window.png" || fail "no screenshot"

# Pixels are twips / 15. The panel stands at 90, 0 in the window and the tree keeps its design width,
# 2295, so the strip and the bar start at 2385; the first bar item 文件 stands at 60 in the strip, 30 from
# its top, 250 high, and its column opens right below it, one row every 250: 图库 is the third row.
bar_x=$(( (2385 + 60 + 150) / 15 ))
bar_y=$(( (30 + 125) / 15 ))
row_y=$(( (280 + 2 * 250 + 125) / 15 ))
# Pointer moves inside the window, as a user's hand makes them: each step is a motion event on its own.
glide() {
  local from_x="$1" from_y="$2" to_x="$3" to_y="$4" i
  for i in 1 2 3 4 5 6; do
    xdotool mousemove --window "$main" $(( from_x + (to_x - from_x) * i / 6 )) $(( from_y + (to_y - from_y) * i / 6 ))
    sleep 0.05
  done
  sleep 0.3
}
xdotool mousemove --window "$main" "$bar_x" $(( bar_y + 4 )); sleep 0.2
glide "$bar_x" $(( bar_y + 4 )) "$bar_x" "$bar_y"
glide "$bar_x" "$bar_y" "$bar_x" "$row_y"

# 图库 is now highlighted (red 192, green 192, blue 255) across its whole width; its children open at its
# right edge, level with it.
shot="$tmp/../hover.png"
import -window "$main" "$shot" || fail "no screenshot of the open column"
highlight_end="$(convert "$shot" -crop "${WIDTH}x1+0+${row_y}" +repage txt:- 2>/dev/null \
  | awk -F'[,:]' '/#C0C0FF/ { x = $1 } END { print x + 0 }')"
[ "$highlight_end" -gt "$bar_x" ] || fail "hovering 图库 highlighted nothing in its row"
child_x=$(( highlight_end + 20 ))
glide "$bar_x" "$row_y" "$child_x" "$row_y"
import -window root "$shots/kelvado_menus.png" || fail "no screenshot of the menus"
# The child 第二图库 is highlighted now, right of 图库's column.
lit="$(convert "$shots/kelvado_menus.png" -crop "40x6+$(( X + child_x - 20 ))+$(( Y + row_y - 3 ))" +repage txt:- \
  | grep -c '#C0C0FF')"
[ "$lit" -gt 100 ] || fail "第二图库 is not highlighted under the pointer ($lit pixels)"

xdotool click 1
box="$(waitfor '^提示$' 20)" || fail "no question before the link opens"
xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
sleep 0.3
xdotool key --window "$box" Return

viewer="$(waitfor 'Ovadex_企业版R_' 30)" || fail "marvolen did not start"
viewer_pid="$(xdotool getwindowpid "$viewer" 2>/dev/null)"
sleep 3
caption="$(xdotool getwindowname "$viewer")"
[ "$caption" = "Ovadex_企业版R_$folder/second.pmt" ] || fail "marvolen's caption '$caption'"
[ -e "$folder/filetemp.txt" ] && fail "marvolen left the hand-off file"
import -window root "$shots/kelvado_marvolen.png" || fail "no screenshot of marvolen"
kill -0 "$pid" 2>/dev/null || fail "kelvado ended"

[ -n "$viewer_pid" ] && kill "$viewer_pid"
kill "$pid"
wait "$pid" 2>/dev/null
echo "PASS"
INNER
xvfb_run_inner "$work/inner.sh" "$folder" "$work/tmp" "$shots"
