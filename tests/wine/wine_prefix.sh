#!/usr/bin/env bash
# The Wine prefix that the Windows build's tests run in, made fresh for each
# test run and thrown away after it:
#
#   wine_prefix.sh setup PREFIX SOURCE_DIR   a new prefix, fixtures on its C: drive
#   wine_prefix.sh cleanup PREFIX            its wineserver stopped, the prefix removed
#
# The prefix has no Z: drive, so no test can reach the Linux tree: what the
# tests read is copied to C:\ostrel-tests (data\ from tests/data, fuzz\ from
# fuzz/corpus and fuzz/regressions).
set -euo pipefail
action=$1
prefix=$2
export WINEPREFIX=$prefix WINEDEBUG=-all
# No Mono or Gecko installer: nothing here needs .NET or a browser.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

case $action in
  setup)
    source_dir=$3
    if [[ -d $prefix ]]; then
      wineserver -k 2>/dev/null || true
      rm -rf "$prefix"
    fi
    mkdir -p "$prefix"
    wineboot -i >/dev/null 2>&1
    wineserver -w
    rm -f "$prefix/dosdevices/z:"
    root=$prefix/drive_c/ostrel-tests
    mkdir -p "$root/bin" "$root/fuzz"
    cp -r "$source_dir/tests/data" "$root/data"
    cp -r "$source_dir/fuzz/corpus" "$root/fuzz/corpus"
    cp -r "$source_dir/fuzz/regressions" "$root/fuzz/regressions"
    # The fonts a Chinese Windows has its own of: a CJK face for the
    # windows' texts, DejaVu for the table. Qt's offscreen platform reads
    # them from this folder (QT_QPA_FONTDIR), the windows platform through
    # Wine's font list.
    fonts=$prefix/drive_c/windows/Fonts
    mkdir -p "$fonts"
    cp /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf "$fonts/"
    # One wineserver for the whole run, with Wine's own services started
    # here, with no output: a Windows program whose start had to bring them
    # up would leave them holding its output pipes open, and whoever reads
    # them would wait seconds for their end after every program.
    wineserver -p </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1
    # Proof that the Linux tree is out of reach.
    [[ ! -e $prefix/dosdevices/z: ]]
    echo "wine prefix ready: $prefix ($(wine --version))"
    ;;
  cleanup)
    if [[ -d $prefix ]]; then
      wineserver -k 2>/dev/null || true
      rm -rf "$prefix"
    fi
    ;;
  *)
    echo "usage: $0 setup PREFIX SOURCE_DIR | cleanup PREFIX" >&2
    exit 2
    ;;
esac
