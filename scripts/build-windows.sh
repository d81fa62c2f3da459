#!/usr/bin/env bash
# Cross-builds the Qt-free part for 64-bit Windows with mingw-w64 into
# build-windows/: the core, its test programs and the command-line tool
# build-windows/bin/ostrel.exe (static, warnings as errors; no GIS formats:
# PROJ and GDAL are not cross-built; no LandXML: nor is pugixml). Run its tests
# under Wine with
#
#   ctest --test-dir build-windows --output-on-failure
#
# Some of them compare ostrel.exe with the Linux build's ostrel and drive it
# with the simulated instrument from the Linux build's wine_transfer_test:
# they use build/ (scripts/build.sh), or the folder in OSTREL_LINUX_BUILD.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-mingw-w64.cmake" -DOSTREL_WITH_QT=OFF -DOSTREL_GIS=OFF -DOSTREL_LANDXML=OFF \
  -DOSTREL_LINUX_BUILD_DIR="${OSTREL_LINUX_BUILD:-$PWD/build}" "$@"
cmake --build build-windows
