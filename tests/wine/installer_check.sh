#!/usr/bin/env bash
# The Windows installer (packaging/windows/ostrel-com.nsi.in), run as a user's
# silent install would be (/S) under Wine, into a prefix of its own made for
# this check: both programs land in Program Files with the README and the
# licence, the Start menu entry and the uninstaller are there, .BDT files
# open with the desktop program, the installed ostrel.exe runs and the
# installed ostrel-com.exe opens its window (on an X server of its own);
# then the uninstaller takes it all away again.
#   installer_check.sh INSTALLER.exe VERSION POINTS_BDT
set -euo pipefail
installer=$1
version=$2
points=$3
fail() {
  echo "installer check: $*" >&2
  exit 1
}
[[ -f $installer ]] || fail "no installer at $installer"
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY
wineboot -i >/dev/null 2>&1
wineserver -w
cp "$installer" "$WINEPREFIX/drive_c/setup.exe"
wine 'C:\setup.exe' /S || fail "the silent install failed ($?)"
wineserver -w

place="$WINEPREFIX/drive_c/Program Files/Ostrel-Com"
for file in ostrel-com.exe ostrel.exe README.txt LICENSE.txt uninstall.exe; do
  [[ -f $place/$file ]] || fail "the install lacks $file"
done
menu=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Ostrel-Com/*.lnk' | head -1)
[[ -n $menu ]] || fail "no Start menu entry"
opener=$(wine reg query 'HKEY_CLASSES_ROOT\OstrelCom.Job\shell\open\command' /ve 2>/dev/null | tr -d '\r')
grep -qi 'ostrel-com.exe" "%1"' <<<"$opener" || fail "job files do not open with the program: $opener"
class=$(wine reg query 'HKEY_CLASSES_ROOT\.BDT' /ve 2>/dev/null | tr -d '\r')
grep -q 'OstrelCom.Job' <<<"$class" || fail ".BDT is not the program's: $class"

# The installed tool runs.
cd "$place"
out=$(wine 'C:\Program Files\Ostrel-Com\ostrel.exe' --version | tr -d '\r') || fail "the installed ostrel.exe failed"
[[ $out == "ostrel $version" ]] || fail "ostrel.exe --version gave: $out"

# The installed window program opens a job in a window titled after it.
cp "$points" "$WINEPREFIX/drive_c/job1.BDT"
xvfb-run -a -s '-screen 0 1366x768x24' bash -c '
  wine "C:\\Program Files\\Ostrel-Com\\ostrel-com.exe" "C:\\job1.BDT" >/dev/null 2>&1 &
  found=$(timeout 180 xdotool search --sync --name "job1" 2>/dev/null | head -1)
  wineserver -k 2>/dev/null || true
  [[ -n $found ]]' || fail "the installed ostrel-com.exe showed no window with the job"

wine 'C:\Program Files\Ostrel-Com\uninstall.exe' /S _?='C:\Program Files\Ostrel-Com' || fail "the uninstall failed"
wineserver -w
[[ ! -e $place/ostrel-com.exe ]] || fail "the uninstall left ostrel-com.exe"
[[ -z $(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Ostrel-Com/*.lnk') ]] || fail "the uninstall left the Start menu entry"
echo "installer check passed: $(basename "$installer")"
