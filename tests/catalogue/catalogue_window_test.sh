#!/usr/bin/env bash
# Moves through the sample library in marvolen under Xvfb as a user would: clicks a catalogue node, presses
# next ("下一张") and rests the mouse on a picture mark. Each step must repaint the position in the language
# box (Combo1) and the view; the mark under the mouse must be highlighted. A screenshot of each step is left
# in the build folder (tests/catalogue/catalogue_node.png, catalogue_next.png, catalogue_mark.png).
# Skipped (return code 77) only when xvfb-run, xdotool or ImageMagick is missing.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../window/xvfb_lib.sh"
xvfb_prepare "$1" compare
shots="$build/tests/catalogue"
mkdir -p "$shots"
rm -f "$shots/catalogue_node.png" "$shots/catalogue_next.png" "$shots/catalogue_mark.png"

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
folder="$1"; tmp="$2"; shots="$3"
source "$XVFB_LIB"
# Copies of linked files stay out of the user's cache.
export XDG_CACHE_HOME="$tmp/../cache"
xvfb_start_marvolen "$folder" "$tmp"
xvfb_answer_password

xvfb_main_window "$folder"
caption="Ovadex_企业版R_$folder/sample.pmt"

# Areas as WxH+X+Y in screen pixels. Frame2 stands at W - 2285, 2880 twips; Combo1, the position box, at
# 1050,1180 inside it, 885 x 300. The view (Picture1) at 2325,120 inside the window's client area.
frame_left=$(( wtw - 2285 ))
combo="$(px 885)x$(px 300)+$(( $(px $(( frame_left + 1050 ))) + X ))+$(( $(px $(( 2880 + 1180 ))) + Y ))"
view_w=$(( (wtw - 4730 - 290) / 15 )); view_h=$(( ($(( HEIGHT * 15 + 510 )) - 1750 - 320) / 15 ))
view="${view_w}x${view_h}+$(( $(px 2325) + X ))+$(( $(px 120) + Y ))"
differ() { compare -metric AE -crop "$3" "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
# changed BEFORE AFTER AREA WHAT: fails unless more than 20 pixels of AREA differ.
changed() {
  local n
  n="$(differ "$1" "$2" "$3")"
  echo "pixels changed in the $4: $n"
  [ "${n%.*}" -gt 20 ] || fail "the $4 did not change ($n pixels)"
}
settle() { # waits until two screenshots a moment apart are the same, then keeps the last in $1
  local i n
  import -window root "$1"
  for ((i = 0; i < 30; i++)); do
    sleep 0.3
    import -window root "$tmp/../settle.png"
    n="$(compare -metric AE "$1" "$tmp/../settle.png" null: 2>&1 | cut -d' ' -f1)"
    cp "$tmp/../settle.png" "$1"
    [ "${n%.*}" -eq 0 ] && return 0
  done
  return 0
}

settle "$tmp/../start.png"

# The catalogue: TreeView1 at 120,960 twips; its rows are 18 pixels high (the folder pictures' 16 and a
# margin), the fourth (截面图2, the second picture) is clicked on its text.
row_y=$(( $(px 960) + 4 + 3 * 18 + 9 ))
xdotool mousemove --window "$main" 100 "$row_y" click 1
settle "$shots/catalogue_node.png"
changed "$tmp/../start.png" "$shots/catalogue_node.png" "$combo" "position box after the node click"
changed "$tmp/../start.png" "$shots/catalogue_node.png" "$view" "view after the node click"
[ "$(xdotool getwindowname "$main")" = "$caption" ] || fail "the node click changed the caption"

# Next: Command2 at 1050,540 inside Frame2, 885 x 300.
xdotool mousemove --window "$main" "$(px $(( frame_left + 1050 + 442 )))" "$(px $(( 2880 + 540 + 150 )))" click 1
settle "$shots/catalogue_next.png"
changed "$shots/catalogue_node.png" "$shots/catalogue_next.png" "$combo" "position box after next"
changed "$shots/catalogue_node.png" "$shots/catalogue_next.png" "$view" "view after next"

# A mark: the sample's first mark covers an eighth to three eighths of the picture's width and a sixth to
# eleven thirtieths of its height; the picture fills the view's width at this size.
xdotool mousemove --window "$main" $(( $(px 2325) + 5 + view_w / 4 )) $(( $(px 120) + 40 + view_h / 4 ))
sleep 0.5
xdotool mousemove_relative 2 2
settle "$shots/catalogue_mark.png"
changed "$shots/catalogue_next.png" "$shots/catalogue_mark.png" "$view" "view with the mouse on a mark"

xvfb_exit_marvolen "$(px $(( frame_left + 1050 + 442 )))" "$(px $(( 2880 + 220 + 150 )))"
echo "PASS"
INNER
xvfb_run_inner "$work/inner.sh" "$folder" "$work/tmp" "$shots"
