#!/usr/bin/env bash
# Checks the Windows build (scripts/build-windows.sh) under Wine, on a
# virtual X display with a window manager, as a player would use it:
#   scripts/check-windows.sh [screenshot.png]
#
# - makes a fresh Wine prefix with Debian's NanumGothic in its windows\Fonts
#   (Wine has no Korean font of its own);
# - unpacks the zip into "C:\게임 도구", copies the demo save into
#   "C:\users\<name>\Documents\파도누리4 세이브", and starts mv4edit.exe on it
#   from another folder (C:\windows);
# - types a new amount of gold into the window; meanwhile another Windows
#   process (cmd /c copy, standing in for the game) saves the file with an
#   item's state changed; clicks 저장, answers 예 to the question that the file
#   changed (the player's change is carried onto the game's file), takes a
#   screenshot, clicks 닫기, and checks the saved bytes from Linux: the gold
#   field holds the new amount, the item the game's state, every other byte
#   is the demo save's, and the backup beside it is the game's file;
# - runs the cross-compiled tests (build/windows) under Wine: all but those
#   that need POSIX calls.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
SHOT=${1:-$ROOT/build/windows/check/windows-wine.png}
case "$SHOT" in /*) ;; *) SHOT="$ROOT/$SHOT" ;; esac

NEW_GOLD=7654321
say() { printf '\n== %s (%s)\n' "$*" "$(date -u +%H:%M:%S)"; }

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
missing=""
for p in wine wine64 xvfb xdotool imagemagick openbox x11-utils fonts-nanum unzip python3; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    say "Installing missing Debian packages:$missing"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi

ZIP=$(ls build/windows/mv4edit-*-windows-x64.zip 2>/dev/null | head -n1 || true)
if [ -z "$ZIP" ]; then
    echo "No zip in build/windows: run scripts/build-windows.sh first." >&2
    exit 1
fi
NAME=$(basename "$ZIP" .zip)

CHECK="$ROOT/build/windows/check"
rm -rf "$CHECK"
mkdir -p "$CHECK" "$(dirname "$SHOT")"
export WINEPREFIX="$CHECK/prefix"
export WINEDEBUG=-all
# No Mono or Gecko installers asked for while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="

DISPLAY_NUMBER=$((100 + RANDOM % 100))
export DISPLAY=":$DISPLAY_NUMBER"
Xvfb "$DISPLAY" -screen 0 1024x700x24 -nolisten tcp >"$CHECK/xvfb.log" 2>&1 &
XVFB=$!
WM=""
EDITOR_PID=""
cleanup() {
    [ -n "$EDITOR_PID" ] && kill "$EDITOR_PID" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    [ -n "$WM" ] && kill "$WM" 2>/dev/null || true
    kill "$XVFB" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1

say "A fresh Wine prefix in build/windows/check/prefix"
wine wineboot --init >"$CHECK/wineboot.log" 2>&1
wineserver -w
cp /usr/share/fonts/truetype/nanum/NanumGothic.ttf /usr/share/fonts/truetype/nanum/NanumGothicBold.ttf \
    "$WINEPREFIX/drive_c/windows/Fonts/"
USER_DIR=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n1)
WIN_USER=$(basename "$USER_DIR")

APP_DIR="$WINEPREFIX/drive_c/게임 도구"
SAVE_DIR="$USER_DIR/Documents/파도누리4 세이브"
mkdir -p "$APP_DIR" "$SAVE_DIR"
unzip -q "$ZIP" -d "$APP_DIR"
cp examples/Savedat1.KRV "$SAVE_DIR/Savedat1.KRV"
WIN_SAVE="C:\\users\\$WIN_USER\\Documents\\파도누리4 세이브\\Savedat1.KRV"
# What the game will save while the editor is open: the demo save with item
# GAME_ITEM's state changed.
GAME_ITEM=5
python3 - examples/Savedat1.KRV "$SAVE_DIR/game.KRV" "$GAME_ITEM" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
state = 8209 + int(sys.argv[3]) * 2 + 1
data[state] = 4 if data[state] != 4 else 0
open(sys.argv[2], 'wb').write(data)
PY
WIN_GAME="C:\\users\\$WIN_USER\\Documents\\파도누리4 세이브\\game.KRV"
WIN_EXE="C:\\게임 도구\\$NAME\\mv4edit.exe"

openbox >"$CHECK/openbox.log" 2>&1 &
WM=$!
sleep 1

say "Starting $WIN_EXE on $WIN_SAVE (from C:\\windows)"
(cd "$WINEPREFIX/drive_c/windows" && exec wine "$WIN_EXE" "$WIN_SAVE") >"$CHECK/mv4edit.log" 2>&1 &
EDITOR_PID=$!
# The id of the first visible window whose title matches $1, waited for up
# to $2 seconds; when none comes, the screen goes to $CHECK/$3.png, $4 is
# said and the check fails.
wait_window() {
    local id="" start=$SECONDS
    while [ -z "$id" ] && [ $((SECONDS - start)) -lt "$2" ]; do
        sleep 1
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    done
    if [ -z "$id" ]; then
        import -window root "$CHECK/$3.png" || true
        echo "$4; the screen is in $CHECK/$3.png" >&2
        exit 1
    fi
    echo "$id"
}
START=$SECONDS
WID=$(wait_window "파도누리4 에디터" 120 no-window "The window did not appear")
say "The window is up after $((SECONDS - START)) s"
sleep 3
xdotool windowactivate --sync "$WID" 2>/dev/null || true

# The client area's own coordinates (FormLayout): the gold field is at
# 252,44 in the protagonist box at 0,28; 저장 at 208,4; 닫기 at 272,4.
click() { xdotool mousemove --window "$WID" "$1" "$2" click 1; sleep 1; }
click 300 82
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 100 "$NEW_GOLD"
sleep 1
import -window root "$CHECK/typed.png"
say "Another Windows process saves the file, as the game does"
(cd "$WINEPREFIX/drive_c/windows" && wine cmd /c copy /y "$WIN_GAME" "$WIN_SAVE") >"$CHECK/copy.log" 2>&1
cmp -s "$SAVE_DIR/game.KRV" "$SAVE_DIR/Savedat1.KRV" || { echo "cmd /c copy did not write the save" >&2; exit 1; }
click 236 16
# The question that the file changed: 예, the default button, carries the gold over.
QID=$(wait_window "^정보$" 30 no-question "No question after the game's save")
sleep 1
import -window root "$CHECK/question.png"
xdotool windowactivate --sync "$QID" 2>/dev/null || true
xdotool key --window "$QID" Return
sleep 2
# Had the question come when the window was activated, the carry-over is
# done but not saved: 저장 once more (a save of the same image otherwise).
click 236 16
sleep 1
xdotool mousemove 1010 690  # off the window, so no button shows as hovered
sleep 1
# The window with its frame, as the player sees it.
FRAME=$(xwininfo -id "$WID" -children 2>/dev/null | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
if [ -n "$FRAME" ] && [ "$FRAME" != "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" ]; then
    import -window "$FRAME" "$SHOT"
else
    import -window "$WID" "$SHOT"
fi
say "Screenshot: $SHOT"
click 298 16
START=$SECONDS
while kill -0 "$EDITOR_PID" 2>/dev/null && [ $((SECONDS - START)) -lt 30 ]; do sleep 1; done
if kill -0 "$EDITOR_PID" 2>/dev/null; then
    import -window root "$CHECK/not-closed.png" || true
    echo "The program did not close after 닫기; the screen is in $CHECK/not-closed.png" >&2
    exit 1
fi
EDITOR_PID=""
say "The program closed"

say "Checking the saved bytes"
python3 - "$ROOT/examples/Savedat1.KRV" "$SAVE_DIR/Savedat1.KRV" "$SAVE_DIR/Savedat1.KRV.bak" "$NEW_GOLD" \
    "$SAVE_DIR/game.KRV" "$GAME_ITEM" <<'PY'
import struct, sys
demo, saved, backup, gold = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read(), open(sys.argv[3], 'rb').read(), int(sys.argv[4])
game, item = open(sys.argv[5], 'rb').read(), int(sys.argv[6])
state = 8209 + item * 2 + 1
protagonist = demo[28]
offset = (22012, 22132, 22073, 22189)[protagonist]
old = struct.unpack_from('<i', demo, offset)[0]
now = struct.unpack_from('<i', saved, offset)[0]
differ = [i for i in range(len(demo)) if i >= len(saved) or saved[i] != demo[i]]
print(f"protagonist {protagonist}: gold at offset {offset} was {old}, is now {now}; "
      f"{len(saved)} bytes saved, bytes that differ from the demo save: {differ}")
print(f"item {item}: state {demo[state]} in the demo save, {game[state]} in the game's, {saved[state]} saved")
ok = (len(saved) == len(demo) and now == gold and saved[state] == game[state]
      and set(differ) <= set(range(offset, offset + 4)) | {state} and backup == game)
print("backup beside the save:", "the game's file" if backup == game else "WRONG")
sys.exit(0 if ok else 1)
PY
ls -la "$SAVE_DIR"

# The zip's program on the command line, from another folder: the save is
# one, and against its backup (the game's file) it differs in the gold alone
# (status 1).
say "The command line of the zip's program"
WIN_BAK="$WIN_SAVE.bak"
CHECKED=$(cd "$WINEPREFIX/drive_c/windows" && wine "$WIN_EXE" --check "$WIN_SAVE" | tr -d '\r')
[ "$CHECKED" = "$WIN_SAVE: 정상" ] || { echo "--check printed: $CHECKED" >&2; exit 1; }
set +e
CHANGES=$(cd "$WINEPREFIX/drive_c/windows" && wine "$WIN_EXE" --changes "$WIN_BAK" "$WIN_SAVE" | tr -d '\r')
STATUS=$?
set -e
echo "$CHANGES"
if [ "$STATUS" != 1 ] || ! echo "$CHANGES" | grep -q "보유금: [0-9]* → $NEW_GOLD\$" \
   || [ "$(echo "$CHANGES" | wc -l)" != 1 ]; then
    echo "--changes gave status $STATUS and: $CHANGES" >&2
    exit 1
fi

# All of them: the model's, and those of the controls and of the window on
# Qt's "windows" platform, in windows of their own on the same display.
say "The cross-compiled tests under Wine"
# Configured again so the tests are run through the Wine installed above.
cmake --preset windows >"$CHECK/configure.log"
ctest --preset windows --output-on-failure 2>&1 | tee "$CHECK/tests.log"
say "Windows check passed"
