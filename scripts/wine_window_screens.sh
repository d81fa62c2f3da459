#!/usr/bin/env bash
# Tries the Windows desktop program as a user would, under Wine on Xvfb with
# a window manager (openbox), and takes pictures of it into the folder given
# (default: build-windows/screens), at 1366x768 and 1920x1080:
#   <size>/window-*.png       the main window pictures of window_screens.exe
#                             (the same script of views as on Linux)
#   <size>/screen-*.png       the whole screen while ostrel-com.exe runs: a job
#                             opened, the settings and About dialogs, and what
#                             the close box leaves (an unchanged job closes
#                             without a question, a changed one asks)
# Needs build-windows/ (scripts/build-windows.sh). Uses a Wine prefix of its
# own with a CJK font in its windows\Fonts, as a Chinese Windows has one.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/build-windows/screens}"
bin=$here/build-windows/bin
mkdir -p "$out"
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
wineboot -i >/dev/null 2>&1
wineserver -w
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts" "$WINEPREFIX/drive_c/try"
cp /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf \
  "$WINEPREFIX/drive_c/windows/Fonts/"
cp "$bin/ostrel-com.exe" "$bin/window_screens.exe" "$WINEPREFIX/drive_c/try/"
cp "$here/tests/data/exchange/points.BDT" "$WINEPREFIX/drive_c/try/控制点.BDT"

for size in 1366x768 1920x1080; do
  dir=$out/$size
  mkdir -p "$dir"
  xvfb-run -a -s "-screen 0 ${size}x24" bash -c '
    set -u
    dir=$1
    shot() { sleep 2; import -window root "$dir/screen-$1.png"; }
    openbox >/dev/null 2>&1 &
    sleep 1
    cd "$WINEPREFIX/drive_c/try"
    # The main window pictures the Linux script takes, drawn by Windows Qt.
    mkdir -p "$WINEPREFIX/drive_c/try/shots"
    OSTREL_SCREENSHOT_DIR="C:\\try\\shots" timeout 300 wine "C:\\try\\window_screens.exe" >/dev/null 2>&1 || true
    for f in "$WINEPREFIX"/drive_c/try/shots/*.png; do
      [[ -e $f ]] && mv "$f" "$dir/window-$(basename "$f")"
    done
    # The program itself with a job.
    wine "C:\\try\\ostrel-com.exe" "C:\\try\\控制点.BDT" >/dev/null 2>&1 &
    id=$(timeout 60 xdotool search --sync --name "控制点" | head -1)
    shot job-opened
    xdotool windowactivate --sync "$id" key alt+h 2>/dev/null; shot help-menu
    xdotool key Escape
    # The close box on an unchanged job: no question, the program ends.
    wmctrl -i -c "$(printf 0x%08x "$id")"
    shot after-close-unchanged
    if xdotool search --name "控制点" >/dev/null 2>&1; then echo "the unchanged job did not close" >&2; fi
    # A changed job: the close box asks first.
    wine "C:\\try\\ostrel-com.exe" "C:\\try\\控制点.BDT" >/dev/null 2>&1 &
    id=$(timeout 60 xdotool search --sync --name "控制点" | head -1)
    xdotool windowactivate --sync "$id" key ctrl+e 2>/dev/null; shot delete-question
    xdotool key Return; sleep 1
    wmctrl -i -c "$(printf 0x%08x "$id")"
    shot close-asks
    wineserver -k 2>/dev/null || true
  ' _ "$dir"
done
ls -lR "$out"
