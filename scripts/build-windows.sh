#!/usr/bin/env bash
# Cross-builds for 64-bit Windows with mingw-w64 into build-windows/: the
# core and its test programs, the command-line tool build-windows/bin/ostrel.exe
# (Qt-free) and the desktop program build-windows/bin/ostrel-com.exe with the
# windows' test programs, against a static Qt for Windows built from Debian's
# sources by scripts/build-qt-windows.sh (about 45 minutes the first time,
# then taken from its cache; QT_WINDOWS_PREFIX names one built elsewhere).
# Every program is static, warnings are errors; no GIS formats (PROJ and GDAL
# are not cross-built), no LandXML (nor is pugixml). Run its tests under Wine with
#
#   ctest --test-dir build-windows --output-on-failure
#
# Some of them compare ostrel.exe with the Linux build's ostrel and drive the
# transfers with the simulated instrument from the Linux build's programs:
# they use build/ (scripts/build.sh), or the folder in OSTREL_LINUX_BUILD.
#   OSTREL_WINDOWS_QT=OFF scripts/build-windows.sh   the Qt-free part alone
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
toolchain=$PWD/cmake/toolchain-mingw-w64.cmake
qt_args=(-DOSTREL_WITH_QT=OFF)
if [[ ${OSTREL_WINDOWS_QT:-ON} != OFF ]]; then
  qt_prefix=$(bash scripts/build-qt-windows.sh | tail -1)
  # Qt's own toolchain file finds its packages inside the cross root and
  # hands on to ours for the compilers and the static linking.
  qt_args=(-DOSTREL_WITH_QT=ON -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake"
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain")
  toolchain=""
fi
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_WERROR=ON \
  ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} "${qt_args[@]}" -DOSTREL_GIS=OFF -DOSTREL_LANDXML=OFF \
  -DOSTREL_LINUX_BUILD_DIR="${OSTREL_LINUX_BUILD:-$PWD/build}" "$@"
cmake --build build-windows
