#!/usr/bin/env bash
# Takes pictures of the desktop program's dialogs under Xvfb (with the xcb
# platform, real fonts) into the folder given (default: build/screens).
# Needs build/ configured (scripts/build.sh); brings the program up to date.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/build/screens}"
mkdir -p "$out"
cmake --build "$here/build" --target dialog_screens
# Each window on the two screen sizes the program must fit, at scale
# factors 1 and 2: <out>/<width>x<height>-x<scale>/.
for size in 1366x768 1920x1080; do
  for scale in 1 2; do
    dir="$out/$size-x$scale"
    mkdir -p "$dir"
    OSTREL_SCREENSHOT_DIR="$dir" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
      xvfb-run -a -s "-screen 0 ${size}x24" "$here/build/bin/dialog_screens"
  done
done
ls -lR "$out"
