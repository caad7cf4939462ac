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
# - the editor again: 백업… opens the 백업 window, End and Enter restore its
#   oldest row (the game's file, which the first save replaced), 저장 writes
#   it, and the file it replaced is in the history in
#   %LOCALAPPDATA%\mv4edit\history; --backups lists it;
# - the installer: its first page on the screen (installer.png), a silent
#   install, the files, the Start-menu shortcut and the registry keys, the
#   installed program's --check, a silent uninstall (everything gone but the
#   save), an install over an install, and an uninstall that leaves a save
#   and a backup a player kept in the program's folder;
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
# Nor does Wine's menu builder touch the host's menus and file types when
# the installer makes shortcuts and file associations.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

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
# The Korean fonts Windows has, as NanumGothic: the installer's dialogs ask
# for Malgun Gothic, older programs for Gulim.
for face in "Malgun Gothic" "Gulim"; do
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
        /v "$face" /d NanumGothic /f >>"$CHECK/wineboot.log" 2>&1
done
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

# The controls take the room the style needs, so they are reached by the
# keyboard, as a player without a mouse would: the window gives the focus to
# the page's tabs, and Shift+Tab goes back to the gold field before them;
# Ctrl+S saves.
click() { xdotool mousemove --window "$WID" "$1" "$2" click 1; sleep 1; }
xdotool key --clearmodifiers shift+Tab
sleep 1
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 100 "$NEW_GOLD"
sleep 1
import -window root "$CHECK/typed.png"
say "Another Windows process saves the file, as the game does"
(cd "$WINEPREFIX/drive_c/windows" && wine cmd /c copy /y "$WIN_GAME" "$WIN_SAVE") >"$CHECK/copy.log" 2>&1
cmp -s "$SAVE_DIR/game.KRV" "$SAVE_DIR/Savedat1.KRV" || { echo "cmd /c copy did not write the save" >&2; exit 1; }
xdotool windowactivate --sync "$WID" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+s
# The question that the file changed: 예, the default button, carries the gold over.
QID=$(wait_window "^정보$" 30 no-question "No question after the game's save")
sleep 1
import -window root "$CHECK/question.png"
xdotool windowactivate --sync "$QID" 2>/dev/null || true
xdotool key --window "$QID" Return
sleep 2
# Had the question come when the window was activated, the carry-over is
# done but not saved: Ctrl+S once more (a save of the same image otherwise).
xdotool windowactivate --sync "$WID" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+s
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
# Closed from the frame (Alt+F4), as a player does.
xdotool windowactivate --sync "$WID" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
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

# ---- The 백업 window ----------------------------------------------------------
# The editor again on the save it wrote: 백업… at the right of the status bar
# opens the 백업 window; End and Enter restore its oldest row, the file the
# first save replaced (the game's: in the history, as ".bak" and as ".orig",
# all of one time); 저장 writes it, and the file it replaces (the one saved
# above) is in the history under %LOCALAPPDATA%\mv4edit\history.
say "The 백업 window restores the first version"
cp "$SAVE_DIR/Savedat1.KRV" "$CHECK/saved-before-restore.KRV"
(cd "$WINEPREFIX/drive_c/windows" && exec wine "$WIN_EXE" "$WIN_SAVE") >"$CHECK/mv4edit-backups.log" 2>&1 &
EDITOR_PID=$!
WID=$(wait_window "파도누리4 에디터" 120 no-window-again "The window did not appear the second time")
sleep 3
xdotool windowactivate --sync "$WID" 2>/dev/null || true
# 백업… lies at the status bar's right end.
eval "$(xdotool getwindowgeometry --shell "$WID")"
click $((WIDTH - 40)) $((HEIGHT - 13))
BID=$(wait_window "^백업 - Savedat1.KRV$" 30 no-backups "The 백업 window did not open")
sleep 2
xdotool windowactivate --sync "$BID" 2>/dev/null || true
xdotool key --window "$BID" End
sleep 1
import -window root "$CHECK/backups.png"
say "Screenshot: $CHECK/backups.png"
xdotool key --window "$BID" Return
sleep 2
if xdotool search --onlyvisible --name "^백업 - Savedat1.KRV$" >/dev/null 2>&1; then
    import -window root "$CHECK/backups-still-open.png" || true
    echo "The 백업 window stayed open after Enter; the screen is in $CHECK/backups-still-open.png" >&2
    exit 1
fi
import -window root "$CHECK/restored.png"
xdotool windowactivate --sync "$WID" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+s
sleep 2
xdotool key --clearmodifiers alt+F4
START=$SECONDS
while kill -0 "$EDITOR_PID" 2>/dev/null && [ $((SECONDS - START)) -lt 30 ]; do sleep 1; done
if kill -0 "$EDITOR_PID" 2>/dev/null; then
    import -window root "$CHECK/not-closed-again.png" || true
    echo "The program did not close after the restore and 저장; the screen is in $CHECK/not-closed-again.png" >&2
    exit 1
fi
EDITOR_PID=""
HISTORY_DIR="$USER_DIR/AppData/Local/mv4edit/history"
python3 - "$SAVE_DIR/game.KRV" "$SAVE_DIR/Savedat1.KRV" "$CHECK/saved-before-restore.KRV" "$HISTORY_DIR" <<'PY'
import glob, os, sys
game, saved, before = (open(p, 'rb').read() for p in sys.argv[1:4])
versions = [open(p, 'rb').read() for p in glob.glob(os.path.join(sys.argv[4], '*', '*.KRV'))]
print(f"the save is the game's file again: {saved == game}; versions in the history: {len(versions)}; "
      f"the file the restore's save replaced among them: {before in versions}")
sys.exit(0 if saved == game and before in versions else 1)
PY
BACKUPS=$(cd "$WINEPREFIX/drive_c/windows" && wine "$WIN_EXE" --backups "$WIN_SAVE" | tr -d '\r')
echo "$BACKUPS"
echo "$BACKUPS" | grep -q "	이 에디터	" || { echo "--backups lists no version of this editor" >&2; exit 1; }
echo "$BACKUPS" | grep -q "	원본 (.orig)	" || { echo "--backups lists no .orig" >&2; exit 1; }
echo "$BACKUPS" | grep -q "	게임 또는 다른 프로그램	" || { echo "--backups lists no version of the game" >&2; exit 1; }

# ---- The installer ---------------------------------------------------------
SETUP=$(ls build/windows/mv4edit-*-windows-x64-setup.exe 2>/dev/null | head -n1 || true)
if [ -z "$SETUP" ]; then
    echo "No installer in build/windows: run scripts/build-windows.sh first." >&2
    exit 1
fi
cp "$SETUP" "$WINEPREFIX/drive_c/windows/temp/setup.exe"
say "The installer's first page ($(basename "$SETUP"), $(du -k "$SETUP" | cut -f1) KiB)"
(cd "$WINEPREFIX/drive_c/windows" && exec wine 'C:\windows\temp\setup.exe') >"$CHECK/setup-shown.log" 2>&1 &
SETUP_PID=$!
IID=$(wait_window "설치" 60 no-installer "The installer's window did not appear")
sleep 3
import -window root "$CHECK/installer.png"
say "Screenshot: $CHECK/installer.png"
kill "$SETUP_PID" 2>/dev/null || true
wineserver -k 2>/dev/null || true
sleep 1

INSTALL_DIR="$USER_DIR/AppData/Local/Programs/mv4edit"
WIN_INSTALL="C:\\users\\$WIN_USER\\AppData\\Local\\Programs\\mv4edit"
START_MENU="$USER_DIR/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
UNINSTALL_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\mv4edit'
install_silently() {
    local start=$SECONDS
    (cd "$WINEPREFIX/drive_c/windows" && wine 'C:\windows\temp\setup.exe' /S) >"$CHECK/setup.log" 2>&1
    wineserver -w
    say "Installed silently in $((SECONDS - start)) s"
}
uninstall_silently() {
    local start=$SECONDS
    # The uninstaller copies itself to the temporary folder and runs from
    # there, so it can remove itself and the folder; wineserver -w waits for it.
    (cd "$WINEPREFIX/drive_c/windows" && wine "$WIN_INSTALL\\uninstall.exe" /S) >"$CHECK/uninstall.log" 2>&1
    wineserver -w
    say "Uninstalled silently in $((SECONDS - start)) s"
}
# reg query's lines for key; nothing when the key is not there (reg then
# says so on its standard output, with status 1).
reg_query() {
    local out
    out=$(cd "$WINEPREFIX/drive_c/windows" && wine reg query "$1" 2>/dev/null) || return 0
    printf '%s\n' "$out" | tr -d '\r'
}
# A value's text as the registry file keeps it (reg query prints Korean as
# "?" on Wine's console): reg_text KEY VALUE.
reg_text() {
    wineserver -w
    python3 - "$WINEPREFIX/user.reg" "$1" "$2" <<'PY'
import re, sys
text = open(sys.argv[1], encoding='utf-8', errors='replace').read()
key = '[' + sys.argv[2].replace('\\', '\\\\') + ']'
at = text.lower().find(key.lower())
if at < 0:
    sys.exit(0)
block = text[at:].split('\n\n', 1)[0]
m = re.search(r'^"' + re.escape(sys.argv[3]) + r'"="(.*)"$', block, re.M)
if m:
    print(re.sub(r'\\x([0-9a-fA-F]{4})', lambda g: chr(int(g.group(1), 16)), m.group(1)))
PY
}
need() {  # need DESCRIPTION TEST...
    local what=$1; shift
    if "$@"; then echo "  ok: $what"; else echo "  FAILED: $what" >&2; exit 1; fi
}

install_silently
need "the program's files" test -f "$INSTALL_DIR/mv4edit.exe" -a -f "$INSTALL_DIR/uninstall.exe" \
    -a -f "$INSTALL_DIR/platforms/qwindows.dll" -a -f "$INSTALL_DIR/translations/qtbase_ko.qm"
need "no save installed" test -z "$(find "$INSTALL_DIR" -iname '*.krv')"
need "the Start-menu shortcut" test -f "$START_MENU/파도누리4 에디터.lnk"
need "no desktop shortcut unless asked" test ! -e "$USER_DIR/Desktop/파도누리4 에디터.lnk"
reg_query 'HKCU\Software\Classes\.KRV\OpenWithProgids' | tee "$CHECK/reg-openwith.txt"
reg_query 'HKCU\Software\Classes\mv4edit.KRV\shell\open\command' | tee "$CHECK/reg-command.txt"
reg_query "$UNINSTALL_KEY" | tee "$CHECK/reg-uninstall.txt"
need "OpenWithProgids names the editor" grep -q 'mv4edit\.KRV' "$CHECK/reg-openwith.txt"
need "no default program taken for .KRV" test -z "$(reg_query 'HKCU\Software\Classes\.KRV' | grep REG_)"
need "the open command" grep -qi 'mv4edit\.exe" "%1"' "$CHECK/reg-command.txt"
for value in DisplayName DisplayVersion Publisher DisplayIcon UninstallString EstimatedSize; do
    need "the uninstall entry's $value" grep -q "^ *$value " "$CHECK/reg-uninstall.txt"
done
need "the uninstall entry's name: $(reg_text 'Software\Microsoft\Windows\CurrentVersion\Uninstall\mv4edit' DisplayName)" \
    test "$(reg_text 'Software\Microsoft\Windows\CurrentVersion\Uninstall\mv4edit' DisplayName)" = "파도누리4 에디터"
need "the uninstall entry's version" grep -q "DisplayVersion *REG_SZ *$(sed -n 's/^project(Mv4Edit VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)\$" "$CHECK/reg-uninstall.txt"
INSTALLED=$(cd "$WINEPREFIX/drive_c/windows" && wine "$WIN_INSTALL\\mv4edit.exe" --check "$WIN_SAVE" | tr -d '\r')
need "the installed program checks the save: $INSTALLED" test "$INSTALLED" = "$WIN_SAVE: 정상"

SAVED_BEFORE=$(md5sum < "$SAVE_DIR/Savedat1.KRV")
uninstall_silently
need "the program's folder is gone" test ! -e "$INSTALL_DIR"
need "the Start-menu shortcut is gone" test ! -e "$START_MENU/파도누리4 에디터.lnk"
need "the ProgID is gone" test -z "$(reg_query 'HKCU\Software\Classes\mv4edit.KRV')"
need "OpenWithProgids no longer names it" test -z "$(reg_query 'HKCU\Software\Classes\.KRV\OpenWithProgids' | grep mv4edit)"
need "the uninstall entry is gone" test -z "$(reg_query "$UNINSTALL_KEY")"
need "the save is still there, as it was" test "$(md5sum < "$SAVE_DIR/Savedat1.KRV")" = "$SAVED_BEFORE"

# An install over an install replaces the program's files; an uninstall
# keeps what a player put in the program's folder.
install_silently
echo "changed" > "$INSTALL_DIR/README.txt"
install_silently
need "an install over an install replaces the files" \
    cmp -s "$INSTALL_DIR/README.txt" "build/windows/$NAME/README.txt"
cp examples/Savedat1.KRV "$INSTALL_DIR/Savedat3.KRV"
cp examples/Savedat1.KRV "$INSTALL_DIR/Savedat3.KRV.bak"
uninstall_silently
need "a save and its backup in the program's folder stay, alone" \
    test "$(cd "$INSTALL_DIR" && find . -mindepth 1 | sort | tr '\n' ' ')" = "./Savedat3.KRV ./Savedat3.KRV.bak "
need "the uninstall entry is gone" test -z "$(reg_query "$UNINSTALL_KEY")"

# All of them: the model's, and those of the controls and of the window on
# Qt's "windows" platform, in windows of their own on the same display.
say "The cross-compiled tests under Wine"
# On a display of their own: the keys and clicks sent to the program above
# leave state behind in the X server that moved the tests' focus.
wineserver -k 2>/dev/null || true
kill "$WM" 2>/dev/null || true
kill "$XVFB" 2>/dev/null || true
sleep 1
DISPLAY_NUMBER=$((DISPLAY_NUMBER + 100))
export DISPLAY=":$DISPLAY_NUMBER"
Xvfb "$DISPLAY" -screen 0 1024x700x24 -nolisten tcp >"$CHECK/xvfb-tests.log" 2>&1 &
XVFB=$!
sleep 1
openbox >"$CHECK/openbox-tests.log" 2>&1 &
WM=$!
sleep 1
# Configured again so the tests are run through the Wine installed above.
cmake --preset windows >"$CHECK/configure.log"
rm -f build/windows/tests/out-*.txt
if ! ctest --preset windows --output-on-failure 2>&1 | tee "$CHECK/tests.log"; then
    grep -B1 -A6 '^FAIL' build/windows/tests/out-*.txt >&2 || true
    exit 1
fi
say "Windows check passed"
