#!/usr/bin/env bash
# Starts kelvado under Xvfb in a copy of the sample program folder: its window comes up with the caption
# that the sample's User_file.rtf gives, and the process stays up until it is ended.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
xvfb_prepare "$1"
[ -x "$sample/kelvado" ] || { echo "FAIL: $sample/kelvado is missing (build the sample_folder target)"; exit 1; }
rm -f "$folder/filetemp.txt"

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
folder="$1"; tmp="$2"
source "$XVFB_LIB"
export TMPDIR="$tmp"
export XDG_RUNTIME_DIR="$tmp/../xdg-runtime"
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
[ -f "$folder/fonts.conf" ] && export FONTCONFIG_FILE="$folder/fonts.conf"
unset QT_QPA_PLATFORM
"$folder/kelvado" > "$tmp/../marvolen.log" 2>&1 &
pid=$!

main="$(waitfor 'Tessan 资源管理器' 30)" || fail "the launcher window did not appear"
caption="$(xdotool getwindowname "$main")"
[ "$caption" = "Tessan 资源管理器" ] || fail "caption '$caption'"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "kelvado is not running"
[ -e "$folder/User_file.txt" ] && fail "a plain-text copy of the user file was written"
kill "$pid"
wait "$pid" 2>/dev/null
echo "PASS"
INNER
xvfb_run_inner "$work/inner.sh" "$folder" "$work/tmp"
