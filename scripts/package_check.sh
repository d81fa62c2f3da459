#!/usr/bin/env bash
# Builds the Debian package in build/ (or the build folder given) and checks
# it: the files it holds, the dependencies dpkg-shlibdeps found from the
# binaries, the desktop entry and the AppStream metainfo as installed, the
# version the tool reports, and lintian with no errors (its warnings are
# printed, they do not fail the check).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

fail() {
  echo "package check: $*" >&2
  exit 1
}

cmake --build "$build"
rm -f "$build"/ostrel-com_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/ostrel-com_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one ostrel-com .deb in $build"
deb=${debs[0]}
echo "package: $deb"

version=$(sed -n 's/^project(OstrelCom VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ $(dpkg-deb -f "$deb" Package) == ostrel-com ]] || fail "package name"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "version is not the project's $version"

echo "-- contents"
contents=$(dpkg-deb -c "$deb" | awk '{print $1, $6}')
echo "$contents"
expected=(
  /usr/bin/ostrel
  /usr/bin/ostrel-com
  /usr/libexec/ostrel-com/ostrel-qt
  /usr/libexec/ostrel-com/ostrel-gis
  /usr/share/applications/com.ostrel.OstrelCom.desktop
  /usr/share/metainfo/com.ostrel.OstrelCom.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/ostrel-com.svg
  /usr/share/man/man1/ostrel.1.gz
  /usr/share/man/man1/ostrel-com.1.gz
  /usr/share/doc/ostrel-com/copyright
  /usr/share/doc/ostrel-com/changelog.gz
  /usr/share/doc/ostrel-com/guide/index.html
)
# The user guide's pictures, as guide/images holds them.
for image in guide/images/*.png; do
  [[ -e $image ]] || continue
  expected+=("/usr/share/doc/ostrel-com/guide/images/${image##*/}")
done
for size in 16 22 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/ostrel-com.png")
done
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|')
for f in "${expected[@]}"; do
  grep -qxF "$f" <<<"$files" || fail "missing $f"
done
extra=$(grep -vxF -f <(printf '%s\n' "${expected[@]}") <<<"$files" || true)
[[ -z $extra ]] || fail "unexpected files: $extra"
grep -q '^-rwxr-xr-x .*/usr/bin/ostrel$' <<<"$contents" || fail "ostrel is not executable"
grep -q '^-rwxr-xr-x .*/usr/libexec/ostrel-com/ostrel-qt$' <<<"$contents" ||
  fail "ostrel-qt is not executable"
grep -q '^-rwxr-xr-x .*/usr/libexec/ostrel-com/ostrel-gis$' <<<"$contents" ||
  fail "ostrel-gis is not executable"

echo "-- dependencies"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"
depends_names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 \
  libqt6printsupport6 libqt6svg6 libgdal32 libproj25; do
  grep -qxF "$lib" <<<"$depends_names" || fail "Depends lacks $lib"
done

echo "-- installed files"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/com.ostrel.OstrelCom.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.ostrel.OstrelCom.metainfo.xml"
[[ $("$root/usr/bin/ostrel" --version) == "ostrel $version" ]] || fail "ostrel --version"
"$root/usr/bin/ostrel" --help | grep -q 'dxf-header' || fail "ostrel --help"
# A file command runs without Qt; a Qt command runs in the installed
# companion (/usr/libexec/ostrel-com/ostrel-qt, found from /usr/bin/ostrel).
work=$root/tmp/ostrel-check
mkdir -p "$work"
cp tests/data/exchange/points.BDT "$work/job.BDT"
LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/libs" "$root/usr/bin/ostrel" export dxf "$work/job.BDT" \
  "$work/job.dxf" || fail "ostrel export dxf"
[[ -s $work/job.dxf ]] || fail "ostrel export dxf wrote nothing"
! grep -hE 'find library=lib(Qt6|icu)' "$work"/libs.* || fail "ostrel export loads Qt"
# Nor PROJ or GDAL: only the GIS formats need them, in the installed
# companion ostrel-gis.
! grep -hE 'find library=lib(gdal|proj)\.' "$work"/libs.* || fail "ostrel export dxf loads GDAL or PROJ"
"$root/usr/bin/ostrel" export geojson "$work/job.BDT" "$work/job.geojson" --crs local 2>/dev/null &&
  fail "ostrel export geojson without a system"
cp tests/data/gis/points_4547.BDT "$work/gis.BDT"
"$root/usr/bin/ostrel" export geojson "$work/gis.BDT" "$work/gis.geojson" --crs EPSG:4547 2>/dev/null ||
  fail "ostrel export geojson"
ogrinfo -ro -al -q "$work/gis.geojson" | grep -q '控制点1' || fail "ostrel export geojson wrote no names"
"$root/usr/bin/ostrel" plan "$work/job.BDT" "$work/job.svg" || fail "ostrel plan"
grep -q '<svg' "$work/job.svg" || fail "ostrel plan wrote no SVG"
man -l "$root/usr/share/man/man1/ostrel.1.gz" 2>&1 >/dev/null | grep . && fail "man page warnings"
for command in listing export import receive send plan recover ports --version --help; do
  zcat "$root/usr/share/man/man1/ostrel.1.gz" | grep -qF -- "$(sed 's/-/\\-/g' <<<"$command")" ||
    fail "the man page does not cover $command"
done

echo "-- lintian"
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "package check passed"
