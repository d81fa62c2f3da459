#!/usr/bin/env bash
# Takes pictures of the desktop program's main window (a point job, the
# table scrolled sideways, the plan view, a measurement listing) under Xvfb
# with a window manager (openbox) and a task bar, into the folder given
# (default: build/screens). Needs build/ configured (scripts/build.sh);
# brings the program up to date.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/build/screens}"
mkdir -p "$out"
cmake --build "$here/build" --target window_screens
# The two screen sizes the program must fit, at scale factors 1 and 2:
# <out>/<width>x<height>-x<scale>/.
for size in 1366x768 1920x1080; do
  for scale in 1 2; do
    dir="$out/$size-x$scale"
    mkdir -p "$dir"
    OSTREL_SCREENSHOT_DIR="$dir" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
      xvfb-run -a -s "-screen 0 ${size}x24" bash -c '
        openbox >/dev/null 2>&1 &
        wm=$!
        sleep 1
        "$1"
        status=$?
        kill "$wm"
        exit "$status"' _ "$here/build/bin/window_screens"
  done
done
ls -lR "$out"
