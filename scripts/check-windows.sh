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
# - a save under a program folder ("C:\Program Files (x86)\Padonuri 4 Game")
#   whose copy UAC's virtual store holds with another amount of gold: the
#   editor is started on it by its long path, by its short name and through
#   a ".."; each time a new gold is typed and saved, and the check finds
#   which of the two files got it (the copy must);
# - the installer: its first page on the screen (installer.png); an install
#   into a folder holding another program's README.txt, refused (a silent
#   install fails, the window says why and shows the folder page again) with
#   the file untouched; a silent install, the files and the list of them
#   with their SHA-256, the Start-menu shortcut and the registry keys, the
#   installed program's --check, a silent uninstall (everything gone but the
#   save and a desktop shortcut the install did not make), an install over
#   an install, one refused over a file changed since, and an uninstall
#   through its pages that leaves the changed file, a file of the player's,
#   a save and its backup, and names the changed file on its last page;
# - every picture is taken again until the window in it is painted: its own
#   area not of one colour, and the part where its title stands holding the
#   colours of drawn text;
# - runs the cross-compiled tests (build/windows) under Wine: all but those
#   that need POSIX calls.
#
# The whole script is read before anything runs (it is one block), so it may
# be edited while a check goes on.
{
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
for p in wine wine64 xvfb xdotool imagemagick openbox x11-utils fonts-nanum unzip python3 gcc-mingw-w64-x86-64-posix; do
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

# A display nobody uses: from a number picked at random on, the first whose
# socket and lock are not there (others' displays stay theirs).
free_display() {
    local n=$1
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    echo "$n"
}
# start_display NUMBER LOG: Xvfb on :NUMBER, waited for until it answers.
start_display() {
    export DISPLAY=":$1"
    Xvfb "$DISPLAY" -screen 0 1024x700x24 -nolisten tcp >"$2" 2>&1 &
    XVFB=$!
    local try
    for try in $(seq 100); do
        xdpyinfo >/dev/null 2>&1 && return 0
        kill -0 "$XVFB" 2>/dev/null || break
        sleep 0.1
    done
    echo "Xvfb did not start on $DISPLAY; see $2" >&2
    exit 1
}
DISPLAY_NUMBER=$(free_display $((100 + RANDOM % 100)))
XVFB=""
WM=""
EDITOR_PID=""
cleanup() {
    [ -n "$EDITOR_PID" ] && kill "$EDITOR_PID" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    [ -n "$WM" ] && kill "$WM" 2>/dev/null || true
    [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null || true
}
trap cleanup EXIT
start_display "$DISPLAY_NUMBER" "$CHECK/xvfb.log"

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
# The user's folders as folders of the prefix: Wine links Documents, Desktop
# and the like to the home folder of whoever runs it, where the check's
# files have no place.
for folder in "$USER_DIR"/*; do
    if [ -L "$folder" ]; then
        rm "$folder"
        mkdir "$folder"
    fi
done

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

# ---- Pictures that show the window painted ----------------------------------
# Wine maps a window before it paints it: a picture taken then is one colour.
# So each picture is taken again, a second apart and up to PAINT_TRIES
# times, until the window's own area in it holds more than one colour and
# the part where its title stands at least TITLE_COLOURS (smoothed text
# brings its shades of grey; a bare background is one colour).
PAINT_TRIES=30
TITLE_COLOURS=6
# Where the title stands in a window's own area, "X Y WIDTH HEIGHT"; a width
# or height of 0 or less counts from the right or bottom edge.
EDITOR_TITLE="0 0 0 45"             # the file's row: 파일명, the file, 저장, 종료
QUESTION_TITLE="0 0 0 -50"          # a question's text, above its buttons
BACKUPS_TITLE="0 0 0 40"            # the 백업 window's first row
WIZARD_TITLE="200 10 -210 50"       # an installer's first or last page: right of its picture
PAGE_TITLE="10 3 -110 50"           # an installer's page: the header's title and text
MESSAGE_TITLE="50 5 -60 -50"        # a Windows message box: its text, right of the icon
# client_geometry WID: "X Y WIDTH HEIGHT" of the window's own area on the screen.
client_geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
        /^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {if (h != "") print x, y, w, h}'
}
# frame_of WID: the window manager's frame around WID, or nothing.
frame_of() {
    local frame root
    frame=$(xwininfo -id "$1" -children 2>/dev/null | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
    [ -n "$frame" ] && [ "$frame" != "$root" ] && echo "$frame"
}
# colours FILE GEOMETRY: how many colours that part of the picture holds.
colours() { convert "$1" -crop "$2" +repage -format %k info: 2>/dev/null || echo 0; }
# picture FILE WID TITLE [root|frame|none]: FILE gets a picture of the screen
# (root) or of window WID with its frame, taken again until WID is painted
# in it (TITLE: where its title stands); "none" keeps no file, only waits
# for the painting. Fails the check when WID stays unpainted.
picture() {
    local file=$1 wid=$2 source=${4:-root} try rx ry rw rh w h cx cy cw ch ox oy frame all=0 title=0
    read -r rx ry rw rh <<<"$3"
    [ "$source" = none ] && file="$CHECK/painting.png"
    for try in $(seq "$PAINT_TRIES"); do
        [ "$try" = 1 ] || sleep 1
        read -r cx cy cw ch <<<"$(client_geometry "$wid")"
        [ -n "${ch:-}" ] || continue
        ox=0 oy=0
        frame=""
        [ "$source" = frame ] && frame=$(frame_of "$wid" || true)
        if [ -n "$frame" ]; then
            import -window "$frame" "$file" 2>/dev/null || continue
            read -r ox oy _ _ <<<"$(client_geometry "$frame")"
        else
            import -window root "$file" 2>/dev/null || continue
        fi
        w=$rw h=$rh
        [ "$w" -le 0 ] && w=$((cw + w))
        [ "$h" -le 0 ] && h=$((ch + h))
        all=$(colours "$file" "${cw}x${ch}+$((cx - ox))+$((cy - oy))")
        title=$(colours "$file" "${w}x${h}+$((cx - ox + rx))+$((cy - oy + ry))")
        if [ "$all" -gt 1 ] && [ "$title" -ge "$TITLE_COLOURS" ]; then
            [ "$source" = none ] && rm -f "$file" \
                || echo "  picture $(basename "$file"): painted at take $try ($all colours in the window, $title where its title stands)"
            return 0
        fi
    done
    echo "Window $wid was not painted after $PAINT_TRIES pictures: $all colours in it, $title where its title stands; the last is $file" >&2
    exit 1
}

# The window builds its other pages after its first paint: painted, it is
# given that time before it gets keys and clicks.
EDITOR_SETTLE=3
START=$SECONDS
WID=$(wait_window "파도누리4 에디터" 120 no-window "The window did not appear")
say "The window is up after $((SECONDS - START)) s"
picture "" "$WID" "$EDITOR_TITLE" none
sleep "$EDITOR_SETTLE"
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
picture "$CHECK/typed.png" "$WID" "$EDITOR_TITLE"
say "Another Windows process saves the file, as the game does"
(cd "$WINEPREFIX/drive_c/windows" && wine cmd /c copy /y "$WIN_GAME" "$WIN_SAVE") >"$CHECK/copy.log" 2>&1
cmp -s "$SAVE_DIR/game.KRV" "$SAVE_DIR/Savedat1.KRV" || { echo "cmd /c copy did not write the save" >&2; exit 1; }
xdotool windowactivate --sync "$WID" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+s
# The question that the file changed: 예, the default button, carries the gold over.
QID=$(wait_window "^정보$" 30 no-question "No question after the game's save")
picture "$CHECK/question.png" "$QID" "$QUESTION_TITLE"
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
picture "$SHOT" "$WID" "$EDITOR_TITLE" frame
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
picture "" "$WID" "$EDITOR_TITLE" none
sleep "$EDITOR_SETTLE"
xdotool windowactivate --sync "$WID" 2>/dev/null || true
# 백업… lies at the status bar's right end.
eval "$(xdotool getwindowgeometry --shell "$WID")"
click $((WIDTH - 40)) $((HEIGHT - 13))
BID=$(wait_window "^백업 - Savedat1.KRV$" 30 no-backups "The 백업 window did not open")
picture "" "$BID" "$BACKUPS_TITLE" none
sleep 2
xdotool windowactivate --sync "$BID" 2>/dev/null || true
xdotool key --window "$BID" End
sleep 1
picture "$CHECK/backups.png" "$BID" "$BACKUPS_TITLE"
say "Screenshot: $CHECK/backups.png"
xdotool key --window "$BID" Return
# The restore closes the window: waited for, a second at a time.
for try in $(seq 30); do
    sleep 1
    xdotool search --onlyvisible --name "^백업 - Savedat1.KRV$" >/dev/null 2>&1 || break
done
if xdotool search --onlyvisible --name "^백업 - Savedat1.KRV$" >/dev/null 2>&1; then
    import -window root "$CHECK/backups-still-open.png" || true
    echo "The 백업 window stayed open after Enter; the screen is in $CHECK/backups-still-open.png" >&2
    exit 1
fi
picture "$CHECK/restored.png" "$WID" "$EDITOR_TITLE"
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

# Checks shared by the steps below: need DESCRIPTION TEST...
need() {
    local what=$1; shift
    if "$@"; then echo "  ok: $what"; else echo "  FAILED: $what" >&2; exit 1; fi
}
# close_editor NAME: Alt+F4 on the editor's window WID, and its end waited
# for; when it stays, the screen goes to $CHECK/not-closed-NAME.png.
close_editor() {
    xdotool windowactivate --sync "$WID" 2>/dev/null || true
    xdotool key --clearmodifiers alt+F4
    local start=$SECONDS
    while kill -0 "$EDITOR_PID" 2>/dev/null && [ $((SECONDS - start)) -lt 30 ]; do sleep 1; done
    if kill -0 "$EDITOR_PID" 2>/dev/null; then
        import -window root "$CHECK/not-closed-$1.png" || true
        echo "The program did not close ($1); the screen is in $CHECK/not-closed-$1.png" >&2
        exit 1
    fi
    EDITOR_PID=""
}

# ---- A save in the virtual store ---------------------------------------------
# A game installed under "C:\Program Files (x86)" has its saves written to
# UAC's virtual store, and the editor is to open that copy however the
# player names the save: by its long path, by its short (8.3) name, or
# through a "..". What it opened shows in where its save goes: each time a
# new amount of gold is typed and saved (Ctrl+S), and the check reads the
# gold of both files from Linux. The copy must have it, the file in the
# program folder its own gold still.
say "A save in the virtual store, opened by its long path, its short name and through .."
GAME_DIR="$WINEPREFIX/drive_c/Program Files (x86)/Padonuri 4 Game"
STORE_DIR="$USER_DIR/AppData/Local/VirtualStore/Program Files (x86)/Padonuri 4 Game"
WIN_GAME_SAVE='C:\Program Files (x86)\Padonuri 4 Game\Savedat1.KRV'
mkdir -p "$GAME_DIR" "$STORE_DIR"
# gold FILE [AMOUNT]: the protagonist's gold in a save; with AMOUNT, FILE
# becomes the demo save with that gold.
gold() {
    python3 - "$ROOT/examples/Savedat1.KRV" "$@" <<'PY'
import struct, sys
demo = open(sys.argv[1], 'rb').read()
offset = (22012, 22132, 22073, 22189)[demo[28]]
if len(sys.argv) > 3:
    data = bytearray(demo)
    struct.pack_into('<i', data, offset, int(sys.argv[3]))
    open(sys.argv[2], 'wb').write(data)
else:
    print(struct.unpack_from('<i', open(sys.argv[2], 'rb').read(), offset)[0])
PY
}
PLACED_GOLD=1111
STORE_GOLD=2222
# The short name as Windows gives it (cmd's %~s), through a batch file:
# Wine quotes the arguments it hands on to cmd in its own way.
printf '@for %%%%I in ("%s") do @echo %%%%~sI\r\n' "$WIN_GAME_SAVE" >"$WINEPREFIX/drive_c/windows/temp/short-name.bat"
gold "$GAME_DIR/Savedat1.KRV" "$PLACED_GOLD"
SHORT_SAVE=$(cd "$WINEPREFIX/drive_c/windows" && wine cmd /c 'C:\windows\temp\short-name.bat' | tr -d '\r')
need "the save's short name: $SHORT_SAVE" test -n "$SHORT_SAVE" -a "$SHORT_SAVE" != "$WIN_GAME_SAVE" \
    -a "${SHORT_SAVE#* }" = "$SHORT_SAVE"
DOTS_SAVE='C:\windows\..\Program Files (x86)\Padonuri 4 Game\Savedat1.KRV'
# vstore_try NAME WIN_PATH AMOUNT: the editor on WIN_PATH, AMOUNT typed as
# the gold and saved; VSTORE_PLACED and VSTORE_COPY get the two files' gold.
vstore_try() {
    local name=$1 path=$2 amount=$3 try
    gold "$GAME_DIR/Savedat1.KRV" "$PLACED_GOLD"
    gold "$STORE_DIR/Savedat1.KRV" "$STORE_GOLD"
    rm -f "$GAME_DIR"/Savedat1.KRV.* "$STORE_DIR"/Savedat1.KRV.*
    (cd "$WINEPREFIX/drive_c/windows" && exec wine "$WIN_EXE" "$path") >"$CHECK/vstore-$name.log" 2>&1 &
    EDITOR_PID=$!
    WID=$(wait_window "파도누리4 에디터" 120 "no-window-$name" "The window did not appear on $path")
    picture "$CHECK/vstore-$name.png" "$WID" "$EDITOR_TITLE"
    sleep "$EDITOR_SETTLE"
    xdotool windowactivate --sync "$WID" 2>/dev/null || true
    xdotool key --clearmodifiers shift+Tab
    sleep 1
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 100 "$amount"
    sleep 1
    xdotool key --clearmodifiers ctrl+s
    # Saved once one of the two files holds the amount.
    for try in $(seq 30); do
        [ "$(gold "$STORE_DIR/Savedat1.KRV")" = "$amount" ] || [ "$(gold "$GAME_DIR/Savedat1.KRV")" = "$amount" ] && break
        sleep 1
    done
    close_editor "vstore-$name"
    VSTORE_PLACED=$(gold "$GAME_DIR/Savedat1.KRV")
    VSTORE_COPY=$(gold "$STORE_DIR/Savedat1.KRV")
    echo "  $name, $path: the program folder's file holds $VSTORE_PLACED, the virtual store's copy $VSTORE_COPY"
}
vstore_try long "$WIN_GAME_SAVE" 3333
need "by the long path the copy was opened and saved" test "$VSTORE_COPY" = 3333 -a "$VSTORE_PLACED" = "$PLACED_GOLD"
# vstore_alias NAME WIN_PATH AMOUNT: vstore_try, whose copy must get AMOUNT.
vstore_alias() {
    vstore_try "$1" "$2" "$3"
    if [ "$VSTORE_COPY" = "$3" ] && [ "$VSTORE_PLACED" = "$PLACED_GOLD" ]; then
        echo "  ok: by $2 the copy was opened and saved"
    else
        echo "  FAILED: by $2 the copy was not opened (the program folder's file holds $VSTORE_PLACED, the copy $VSTORE_COPY)" >&2
        exit 1
    fi
}
vstore_alias short "$SHORT_SAVE" 4444
vstore_alias dots "$DOTS_SAVE" 5555

# ---- The installer ---------------------------------------------------------
SETUP=$(ls build/windows/mv4edit-*-windows-x64-setup.exe 2>/dev/null | head -n1 || true)
if [ -z "$SETUP" ]; then
    echo "No installer in build/windows: run scripts/build-windows.sh first." >&2
    exit 1
fi
VERSION=$(sed -n 's/^project(Mv4Edit VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
cp "$SETUP" "$WINEPREFIX/drive_c/windows/temp/setup.exe"
# What the installer's pages and message boxes say, their controls' texts,
# and clicks on their buttons: a small Windows program (scripts/win-window.c).
x86_64-w64-mingw32-gcc-posix -municode -O2 -Wall -o "$WINEPREFIX/drive_c/windows/temp/win-window.exe" \
    scripts/win-window.c -luser32
# texts_of TITLE: the texts of the windows whose title holds TITLE.
texts_of() {
    (cd "$WINEPREFIX/drive_c/windows" && wine 'C:\windows\temp\win-window.exe' texts "$1" 2>/dev/null | tr -d '\r') || true
}
# click TITLE CAPTION: a click on the button CAPTION of a window whose title
# holds TITLE; the check fails when there is none.
click_button() {
    if ! (cd "$WINEPREFIX/drive_c/windows" && wine 'C:\windows\temp\win-window.exe' click "$1" "$2" >/dev/null 2>&1); then
        import -window root "$CHECK/no-button.png" || true
        printf 'No button "%s" in a window "%s"; the screen is in %s. Shown:\n%s\n' "$2" "$1" \
            "$CHECK/no-button.png" "$(texts_of "$1")" >&2
        exit 1
    fi
}
# wait_text TITLE TEXT NAME: the texts of the windows whose title holds
# TITLE, once one of them shows TEXT (asked again a second apart, up to 60
# times); else the check fails with the screen in $CHECK/NAME.png.
wait_text() {
    local out="" try
    for try in $(seq 60); do
        out=$(texts_of "$1")
        if printf '%s\n' "$out" | grep -qF -- "$2"; then
            printf '%s\n' "$out"
            return 0
        fi
        sleep 1
    done
    import -window root "$CHECK/$3.png" || true
    printf 'No window "%s" showed "%s"; the screen is in %s. Shown:\n%s\n' "$1" "$2" "$CHECK/$3.png" "$out" >&2
    exit 1
}
# smallest_window TITLE: of the visible windows whose title matches TITLE,
# the smallest (a message box over its installer's window).
smallest_window() {
    local id best="" area least="" w h
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        read -r _ _ w h <<<"$(client_geometry "$id")"
        [ -n "${h:-}" ] || continue
        area=$((w * h))
        if [ -z "$least" ] || [ "$area" -lt "$least" ]; then
            least=$area
            best=$id
        fi
    done
    echo "$best"
}
SETUP_PID=""
end_setup() {
    [ -n "$SETUP_PID" ] && kill "$SETUP_PID" 2>/dev/null || true
    SETUP_PID=""
    wineserver -k 2>/dev/null || true
    sleep 1
}
APP_NAME="파도누리4 에디터"

say "The installer's first page ($(basename "$SETUP"), $(du -k "$SETUP" | cut -f1) KiB)"
(cd "$WINEPREFIX/drive_c/windows" && exec wine 'C:\windows\temp\setup.exe') >"$CHECK/setup-shown.log" 2>&1 &
SETUP_PID=$!
IID=$(wait_window "설치" 60 no-installer "The installer's window did not appear")
picture "$CHECK/installer.png" "$IID" "$WIZARD_TITLE"
wait_text "$APP_NAME 설치" "$APP_NAME $VERSION 설치" installer-texts | sed 's/^/    /'
end_setup

# Another program's folder: a silent install there fails and writes nothing;
# through the pages, the folder is refused with a message that says why and
# names it, and the folder page comes back.
say "An install into another program's folder"
OTHER_DIR="$USER_DIR/Documents/다른도구"
WIN_OTHER="C:\\users\\$WIN_USER\\Documents\\다른도구"
mkdir -p "$OTHER_DIR"
printf '다른 프로그램의 설명서\r\n' >"$OTHER_DIR/README.txt"
other_files() { (cd "$OTHER_DIR" && find . -mindepth 1 | sort && find . -type f -exec sha256sum {} + | sort -k2); }
OTHER_BEFORE=$(other_files)
set +e
(cd "$WINEPREFIX/drive_c/windows" && wine 'C:\windows\temp\setup.exe' /S "/D=$WIN_OTHER") >"$CHECK/setup-refused.log" 2>&1
STATUS=$?
set -e
wineserver -w
need "a silent install into $WIN_OTHER fails (status $STATUS)" test "$STATUS" != 0
need "the folder holds its README.txt alone, unchanged" test "$(other_files)" = "$OTHER_BEFORE"
(cd "$WINEPREFIX/drive_c/windows" && exec wine 'C:\windows\temp\setup.exe' "/D=$WIN_OTHER") >"$CHECK/setup-refused-pages.log" 2>&1 &
SETUP_PID=$!
IID=$(wait_window "설치" 60 no-installer-again "The installer's window did not appear")
picture "" "$IID" "$WIZARD_TITLE" none
click_button "$APP_NAME 설치" "다음 >"
wait_text "$APP_NAME 설치" "설치할 항목을 고르세요" installer-components >/dev/null
click_button "$APP_NAME 설치" "다음 >"
wait_text "$APP_NAME 설치" "$WIN_OTHER" installer-folder >/dev/null
picture "$CHECK/installer-folder.png" "$IID" "$PAGE_TITLE"
click_button "$APP_NAME 설치" "설치"
TEXTS=$(wait_text "$APP_NAME 설치" "다른 화일이 있어 설치할 수 없습니다" installer-refused)
printf '%s\n' "$TEXTS" | grep -F "설치할 수 없습니다" | sed 's/^/    /'
need "the message names the folder" grep -qF "설치할 수 없습니다:\\n$WIN_OTHER\\n" <<<"$TEXTS"
MID=$(smallest_window "$APP_NAME 설치")
need "the message is a window of its own" test -n "$MID" -a "$MID" != "$IID"
picture "$CHECK/installer-refused.png" "$MID" "$MESSAGE_TITLE"
# Its one button (Wine's own caption).
click_button "$APP_NAME 설치" "OK"
for try in $(seq 30); do
    TEXTS=$(texts_of "$APP_NAME 설치")
    printf '%s\n' "$TEXTS" | grep -qF "설치할 수 없습니다" || break
    sleep 1
done
need "after the message, the folder page again" grep -qxF "  $WIN_OTHER" <<<"$TEXTS"
need "and no message" test -z "$(printf '%s\n' "$TEXTS" | grep -F "설치할 수 없습니다")"
picture "$CHECK/installer-folder-again.png" "$IID" "$PAGE_TITLE"
end_setup
need "the folder still holds its README.txt alone, unchanged" test "$(other_files)" = "$OTHER_BEFORE"

INSTALL_DIR="$USER_DIR/AppData/Local/Programs/mv4edit"
WIN_INSTALL="C:\\users\\$WIN_USER\\AppData\\Local\\Programs\\mv4edit"
START_MENU="$USER_DIR/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
DESKTOP_LINK="$USER_DIR/Desktop/$APP_NAME.lnk"
UNINSTALL_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\mv4edit'
# install_silently [refused]: a silent install into the default folder, which
# must succeed (or, with "refused", fail).
install_silently() {
    local start=$SECONDS status
    set +e
    (cd "$WINEPREFIX/drive_c/windows" && wine 'C:\windows\temp\setup.exe' /S) >"$CHECK/setup.log" 2>&1
    status=$?
    set -e
    wineserver -w
    if [ "${1:-}" = refused ]; then
        need "the silent install is refused (status $status)" test "$status" != 0
    else
        need "installed silently in $((SECONDS - start)) s (status $status)" test "$status" = 0
    fi
}
uninstall_silently() {
    local start=$SECONDS status
    # The uninstaller copies itself to the temporary folder and runs from
    # there, so it can remove itself and the folder; wineserver -w waits for it.
    set +e
    (cd "$WINEPREFIX/drive_c/windows" && wine "$WIN_INSTALL\\mv4edit-uninstall.exe" /S) >"$CHECK/uninstall.log" 2>&1
    status=$?
    set -e
    wineserver -w
    need "uninstalled silently in $((SECONDS - start)) s (status $status)" test "$status" = 0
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
# The folder's files, each with its size and SHA-256, a line each.
installed_files() { (cd "$INSTALL_DIR" && find . -type f -exec sha256sum {} + | sort -k2); }

say "A silent install"
install_silently
need "the program's files" test -f "$INSTALL_DIR/mv4edit.exe" -a -f "$INSTALL_DIR/mv4edit-uninstall.exe" \
    -a -f "$INSTALL_DIR/mv4edit-files.txt" -a -f "$INSTALL_DIR/platforms/qwindows.dll" \
    -a -f "$INSTALL_DIR/translations/qtbase_ko.qm"
need "no uninstaller of the common name" test ! -e "$INSTALL_DIR/uninstall.exe"
need "no save installed" test -z "$(find "$INSTALL_DIR" -iname '*.krv')"
# The list: every file of the zip but the save, and the uninstaller, each
# with the SHA-256 it has in the folder (and, but for the uninstaller written
# at install time, in the zip).
python3 - "$INSTALL_DIR" "build/windows/$NAME" <<'PY'
import hashlib, os, sys
folder, stage = sys.argv[1], sys.argv[2]
def sha(path):
    return hashlib.sha256(open(path, 'rb').read()).hexdigest()
raw = open(os.path.join(folder, 'mv4edit-files.txt'), 'rb').read()
assert raw.startswith(b'\xff\xfe'), 'the list is not UTF-16 with a byte order mark'
lines = [l for l in raw.decode('utf-16').splitlines() if l and not l.startswith('#')]
listed = {l[65:]: l[:64] for l in lines}
staged = {os.path.relpath(os.path.join(r, n), stage).replace('/', '\\'): os.path.join(r, n)
          for r, _, names in os.walk(stage) for n in names if not n.lower().endswith('.krv')}
want = set(staged) | {'mv4edit-uninstall.exe'}
wrong = [p for p, h in listed.items() if h != sha(os.path.join(folder, p.replace('\\', '/')))
         or (p in staged and h != sha(staged[p]))]
print(f"  the list names {len(listed)} files in {len(lines)} lines; the zip's and the uninstaller: "
      f"{set(listed) == want}; hashes that differ: {wrong}")
sys.exit(0 if set(listed) == want and len(lines) == len(listed) and not wrong else 1)
PY
need "the Start-menu shortcut" test -f "$START_MENU/$APP_NAME.lnk"
need "no desktop shortcut unless asked" test ! -e "$DESKTOP_LINK"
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
    test "$(reg_text 'Software\Microsoft\Windows\CurrentVersion\Uninstall\mv4edit' DisplayName)" = "$APP_NAME"
need "the uninstall entry's version" grep -q "DisplayVersion *REG_SZ *$VERSION\$" "$CHECK/reg-uninstall.txt"
need "the uninstall entry runs mv4edit-uninstall.exe" \
    grep -qF "UninstallString    REG_SZ    \"$WIN_INSTALL\\mv4edit-uninstall.exe\"" "$CHECK/reg-uninstall.txt"
# The size: the installed files alone, each in KiB rounded up.
SIZE_KB=$(printf '%d' "$(sed -n 's/^ *EstimatedSize *REG_DWORD *\(0x[0-9a-fA-F]*\)$/\1/p' "$CHECK/reg-uninstall.txt")")
FILES_KB=$(find "$INSTALL_DIR" -type f -printf '%s\n' | awk '{kb += int(($1 + 1023) / 1024)} END {print kb}')
need "the uninstall entry's size, $SIZE_KB KiB, is that of the installed files" test "$SIZE_KB" = "$FILES_KB"
INSTALLED=$(cd "$WINEPREFIX/drive_c/windows" && wine "$WIN_INSTALL\\mv4edit.exe" --check "$WIN_SAVE" | tr -d '\r')
need "the installed program checks the save: $INSTALLED" test "$INSTALLED" = "$WIN_SAVE: 정상"

# A desktop shortcut of the editor's name that the install did not make is
# the player's: the uninstall leaves it.
printf 'the player'"'"'s own\r\n' >"$DESKTOP_LINK"
SAVED_BEFORE=$(md5sum < "$SAVE_DIR/Savedat1.KRV")
say "A silent uninstall"
uninstall_silently
need "the program's folder is gone" test ! -e "$INSTALL_DIR"
need "the Start-menu shortcut is gone" test ! -e "$START_MENU/$APP_NAME.lnk"
need "the desktop shortcut the install did not make is still there" grep -q "the player's own" "$DESKTOP_LINK"
rm -f "$DESKTOP_LINK"
need "the ProgID is gone" test -z "$(reg_query 'HKCU\Software\Classes\mv4edit.KRV')"
need "OpenWithProgids no longer names it" test -z "$(reg_query 'HKCU\Software\Classes\.KRV\OpenWithProgids' | grep mv4edit)"
need "the uninstall entry is gone" test -z "$(reg_query "$UNINSTALL_KEY")"
need "the save is still there, as it was" test "$(md5sum < "$SAVE_DIR/Savedat1.KRV")" = "$SAVED_BEFORE"

# An install over an install of the same files; none over a file the player
# changed since.
say "An install over an install"
install_silently
FIRST=$(installed_files)
install_silently
need "the second install leaves the same files" test "$(installed_files)" = "$FIRST"
printf 'the player wrote here\r\n' >>"$INSTALL_DIR/README.txt"
CHANGED=$(installed_files)
install_silently refused
need "and writes nothing: README.txt as the player changed it, the list as it was" test "$(installed_files)" = "$CHANGED"

# An uninstall through its pages, with README.txt changed, a note of the
# player's and a save with its backup in the folder: those stay, and the
# last page names the changed file.
say "An uninstall through its pages"
printf '메모\r\n' >"$INSTALL_DIR/메모.txt"
cp examples/Savedat1.KRV "$INSTALL_DIR/Savedat3.KRV"
cp examples/Savedat1.KRV "$INSTALL_DIR/Savedat3.KRV.bak"
KEPT=$(cd "$INSTALL_DIR" && sha256sum README.txt 메모.txt Savedat3.KRV Savedat3.KRV.bak)
(cd "$WINEPREFIX/drive_c/windows" && exec wine "$WIN_INSTALL\\mv4edit-uninstall.exe") >"$CHECK/uninstall-pages.log" 2>&1 &
SETUP_PID=$!
UNID=$(wait_window "제거" 60 no-uninstaller "The uninstaller's window did not appear")
picture "$CHECK/uninstaller.png" "$UNID" "$WIZARD_TITLE"
click_button "$APP_NAME 제거" "다음 >"
wait_text "$APP_NAME 제거" "제거 대상:" uninstaller-confirm >/dev/null
click_button "$APP_NAME 제거" "제거"
TEXTS=$(wait_text "$APP_NAME 제거" "제거했습니다" uninstaller-finished)
printf '%s\n' "$TEXTS" | sed 's/^/    /'
# The files it names: the lines (shown as "\n") after its first line, up to
# an empty one.
NAMED=$(python3 -c '
import re, sys
m = re.search(r"지우지 않았습니다:\\n(.*?)\\n\\n", sys.stdin.read())
print(m.group(1).replace("\\n", " | ") if m else "")' <<<"$TEXTS")
need "the last page names the changed file, and no other: $NAMED" test "$NAMED" = "$WIN_INSTALL\\README.txt"
picture "$CHECK/uninstalled.png" "$UNID" "$WIZARD_TITLE"
click_button "$APP_NAME 제거" "마침"
wineserver -w
SETUP_PID=""
need "the folder holds the changed file, the player's note, the save and its backup, unchanged" \
    test "$(cd "$INSTALL_DIR" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')" = "./README.txt ./Savedat3.KRV ./Savedat3.KRV.bak ./메모.txt " \
    -a "$(cd "$INSTALL_DIR" && sha256sum README.txt 메모.txt Savedat3.KRV Savedat3.KRV.bak)" = "$KEPT"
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
start_display "$(free_display $((DISPLAY_NUMBER + 100)))" "$CHECK/xvfb-tests.log"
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
exit 0
}
