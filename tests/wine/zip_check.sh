#!/usr/bin/env bash
# The Windows zip, the portable form of both programs: built with CPack in
# the Windows build folder, holding ostrel.exe, ostrel-com.exe (where the
# desktop program is built), README.txt and LICENSE.txt in one top folder;
# unpacked on the test prefix's C: drive, its ostrel.exe runs under Wine.
#   zip_check.sh BUILD_DIR PREFIX VERSION POINTS_BDT
set -euo pipefail
build=$1
prefix=$2
version=$3
points=$4
fail() {
  echo "zip check: $*" >&2
  exit 1
}
rm -f "$build"/ostrel-*-windows-x64.zip
(cd "$build" && cpack -G ZIP >/dev/null)
zip=$build/ostrel-$version-windows-x64.zip
[[ -f $zip ]] || fail "no $zip"
listing=$(python3 -m zipfile -l "$zip")
echo "$listing"
files=(ostrel.exe README.txt LICENSE.txt)
[[ -f $build/bin/ostrel-com.exe ]] && files+=(ostrel-com.exe)
for file in "${files[@]}"; do
  grep -q "ostrel-$version-windows-x64/$file" <<<"$listing" || fail "the zip lacks $file"
done
place=$prefix/drive_c/ostrel-tests/unpacked
rm -rf "$place"
python3 -m zipfile -e "$zip" "$place"
top=$place/ostrel-$version-windows-x64
grep -q "ostrel export FORMAT INPUT OUTPUT" "$top/README.txt" || fail "README.txt lacks the tool's section"
grep -q "Windows" "$top/README.txt" || fail "README.txt lacks the Windows section"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cp "$points" "$top/job.BDT"
cd "$top"
status=0
out=$(wine 'C:\ostrel-tests\unpacked\ostrel-'"$version"'-windows-x64\ostrel.exe' --version) || status=$?
((status != 53)) || fail "ostrel.exe from the zip did not start: a DLL is missing"
[[ $status -eq 0 && $out == "ostrel $version" ]] || fail "ostrel.exe --version gave $status: $out"
wine 'C:\ostrel-tests\unpacked\ostrel-'"$version"'-windows-x64\ostrel.exe' export csv job.BDT job.csv ||
  fail "ostrel.exe export from the zip failed"
[[ -s job.csv ]] || fail "ostrel.exe from the zip wrote nothing"
rm -rf "$place"
echo "zip check passed: $(basename "$zip")"
