#!/usr/bin/env bash
# kelvado under Xvfb with a window manager (openbox), started on a copy of the sample program folder whose
# user file has an empty title row: the window's names stay empty. Qt would put the program's name there; the
# names the window manager reads (_NET_WM_NAME, WM_NAME) are checked to be empty and the one it shows
# (_NET_WM_VISIBLE_NAME; openbox shows "Unnamed Window" for any window without a name) not to be the
# program's, and a screenshot of the window's top is kept.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
xvfb_prepare "$1" openbox xprop
[ -x "$sample/kelvado" ] || { echo "FAIL: $sample/kelvado is missing (build the sample_folder target)"; exit 1; }
shots="$build/tests/window"
mkdir -p "$shots"
rm -f "$shots/kelvado_empty_title.png"
# The sample's title row is "标题:,Tessan 资源管理器,": its title item is emptied.
sed -i "s/:,Tessan \\\\'d7\\\\'ca\\\\'d4\\\\'b4\\\\'b9\\\\'dc\\\\'c0\\\\'ed\\\\'c6\\\\'f7,/:,,/" "$folder/User_file.rtf"
grep -q "Tessan \\\\'d7" "$folder/User_file.rtf" && { echo "FAIL: the title row was not emptied"; exit 1; }

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
folder="$1"; tmp="$2"; shots="$3"
source "$XVFB_LIB"
xvfb_start_openbox "$tmp"
export TMPDIR="$tmp"
export XDG_RUNTIME_DIR="$tmp/../xdg-runtime"
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
[ -f "$folder/fonts.conf" ] && export FONTCONFIG_FILE="$folder/fonts.conf"
unset QT_QPA_PLATFORM
"$folder/kelvado" > "$tmp/../marvolen.log" 2>&1 &
pid=$!
for ((i = 0; i < 300; i++)); do
  main="$(xdotool search --onlyvisible --class '^kelvado$' 2>/dev/null | head -1)"
  [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || fail "the launcher window did not appear"
sleep 2
names="$(xprop -id "$main" _NET_WM_NAME WM_NAME _NET_WM_VISIBLE_NAME)"
echo "$names"
grep -q '^_NET_WM_NAME(UTF8_STRING) = $' <<< "$names" || grep -q '^_NET_WM_NAME(UTF8_STRING) = ""$' <<< "$names" \
  || fail "_NET_WM_NAME is not empty"
grep -q '^WM_NAME(STRING) = $' <<< "$names" || grep -q '^WM_NAME(STRING) = ""$' <<< "$names" || fail "WM_NAME is not empty"
grep -qi kelvado <<< "$names" && fail "the program's name is shown as the title"
[ -z "$(xdotool getwindowname "$main")" ] || fail "window name '$(xdotool getwindowname "$main")'"
eval "$(xdotool getwindowgeometry --shell "$main")"
import -window root -crop "${WIDTH}x80+0+0" +repage "$shots/kelvado_empty_title.png" || fail "no screenshot"
kill "$pid"
wait "$pid" 2>/dev/null
echo "PASS"
INNER
xvfb_run_inner "$work/inner.sh" "$folder" "$work/tmp" "$shots"
