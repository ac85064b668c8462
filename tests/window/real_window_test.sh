#!/usr/bin/env bash
# Starts marvolen under Xvfb in a copy of the sample program folder with a hand-off file naming sample.pmt,
# answers the library password prompt with xdotool, checks the caption, takes a screenshot that must show
# the fitted picture, presses the exit button and checks that no temporary file is left behind.
set -uo pipefail
build="$1"
for tool in xvfb-run xdotool import convert; do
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
shot="$build/tests/window/marvolen_real_window.png"
mkdir -p "$(dirname "$shot")"
rm -f "$shot"

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
folder="$1"; tmp="$2"; shot="$3"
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
export TMPDIR="$tmp"
# Qt makes its runtime folder under TMPDIR when none is set; keep it out of the folder checked for leftovers.
export XDG_RUNTIME_DIR="$tmp/../xdg-runtime"
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
[ -f "$folder/fonts.conf" ] && export FONTCONFIG_FILE="$folder/fonts.conf"
unset QT_QPA_PLATFORM
"$folder/marvolen" > "$tmp/../marvolen.log" 2>&1 &
pid=$!

# The prompt: 4680 x 1620 twips client area, the OK button at 1200,1080 (975 x 375): pixels are twips / 15.
prompt="$(waitfor '密码确认' 30)" || fail "the password prompt did not appear"
[ -f "$folder/filetemp.txt" ] && fail "the hand-off file was not consumed"
xdotool windowactivate --sync "$prompt" 2>/dev/null || xdotool windowfocus --sync "$prompt"
xdotool type --delay 20 --window "$prompt" "tessan"
sleep 0.3
xdotool mousemove --window "$prompt" $(( (1200 + 975 / 2) / 15 )) $(( (1080 + 375 / 2) / 15 )) click 1

main="$(waitfor 'Ovadex_企业版R_' 30)" || fail "the main window did not appear"
sleep 2
caption="$(xdotool getwindowname "$main")"
expected="Ovadex_企业版R_$folder/sample.pmt"
[ "$caption" = "$expected" ] || fail "caption '$caption', expected '$expected'"
import -window root "$shot" || fail "no screenshot"

# The fitted picture fills the view area's middle: many colours there, not the flat background.
eval "$(xdotool getwindowgeometry --shell "$main")"
cw=$WIDTH; ch=$HEIGHT
wtw=$(( cw * 15 + 120 )); wth=$(( ch * 15 + 510 ))
vx=$(( (2325 + 200) / 15 + X )); vy=$(( (120 + 200) / 15 + Y ))
vw=$(( (wtw - 4730 - 290 - 400) / 15 )); vh=$(( (wth - 1750 - 320 - 400) / 15 ))
colours="$(convert "$shot" -crop "${vw}x${vh}+${vx}+${vy}" +repage -format %k info:)"
echo "colours in the view area: $colours"
[ "$colours" -gt 64 ] || fail "the view area shows no picture ($colours colours)"

# The exit button: Frame2 stands at W - 2285 twips, the button at 1050,220 inside it, 885 x 300.
bx=$(( (wtw - 2285 + 1050 + 442) / 15 )); by=$(( (2880 + 220 + 150) / 15 ))
xdotool mousemove --window "$main" "$bx" "$by" click 1
for ((i = 0; i < 200; i++)); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the exit button did not end marvolen"
wait "$pid"; rc=$?
[ "$rc" -eq 0 ] || fail "marvolen ended with $rc"
left="$(ls -A "$tmp")"
[ -z "$left" ] || fail "temporary files left: $left"
for f in PicTemp PicTemp1 RichTemp1 RichTemp2 biashishi.txt filetemp.txt; do
  [ -e "$folder/$f" ] && fail "$f left in the program folder"
done
echo "PASS"
INNER
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/inner.sh" "$folder" "$work/tmp" "$shot"
rc=$?
[ $rc -ne 0 ] && cat "$work/marvolen.log" 2>/dev/null
exit $rc
