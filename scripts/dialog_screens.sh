#!/usr/bin/env bash
# Takes pictures of the desktop program's dialogs under Xvfb (with the xcb
# platform, real fonts) into the folder given (default: build/screens).
# Needs build/ configured (scripts/build.sh); brings the program up to date.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/build/screens}"
mkdir -p "$out"
cmake --build "$here/build" --target dialog_screens
OSTREL_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s '-screen 0 1280x1024x24' "$here/build/bin/dialog_screens"
ls -l "$out"
