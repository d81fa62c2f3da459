#!/usr/bin/env bash
# Runs one Windows program of the build under Wine, in the test prefix
# (wine_prefix.sh), with the arguments given:
#
#   wine_run.sh PREFIX PROGRAM.exe [ARGUMENT...]
#
# The program is copied to C:\ostrel-tests\bin first (the prefix has no Z:
# drive) and started from C:\ostrel-tests. Its exit status is this script's,
# except Wine's 53 (a DLL the program needs is missing), which never passes.
set -euo pipefail
prefix=$1
program=$2
shift 2
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [[ ! -d $prefix/drive_c/ostrel-tests ]]; then
  echo "no Wine test prefix at $prefix (the wine_prefix_setup test makes it)" >&2
  exit 1
fi
name=$(basename "$program")
cp "$program" "$prefix/drive_c/ostrel-tests/bin/$name"
cd "$prefix/drive_c/ostrel-tests"
status=0
wine "C:\\ostrel-tests\\bin\\$name" "$@" || status=$?
if ((status == 53)); then
  echo "wine_run: $name did not start: a DLL it needs is missing (Wine's exit 53)" >&2
  exit 1
fi
exit $status
