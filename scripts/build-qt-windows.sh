#!/usr/bin/env bash
# Builds Qt for 64-bit Windows once: qtbase 6.4.2, the version of Debian 12's
# own Qt packages, from Debian's source package with Debian's security patches,
# cross-compiled with mingw-w64 (posix threads) as a static release build.
# The desktop program's Windows build (scripts/build-windows.sh) links it.
#
#   scripts/build-qt-windows.sh        prints the install folder on its last line
#
# The result is kept outside the tree, in a folder named for the Qt version and
# for this script's configuration, so a second run (or a second clone) reuses
# it in a second:
#
#   ${XDG_CACHE_HOME:-~/.cache}/ostrel/qt-6.4.2-mingw-static-<config>/
#
# Only a build that ran to its end writes the stamp `.ostrel-complete` there;
# an interrupted one is resumed (ninja keeps what it finished) and never taken
# for finished. QT_WINDOWS_PREFIX names a Qt for Windows built elsewhere; then
# nothing is built here.
#
# Cost on a 2-core machine: about 45 minutes and 3 GB of build tree, once; the
# install takes about 110 MB. qtserialport and qtsvg are not built (Debian
# serves no source tarballs for them): the Windows window uses the Win32 serial
# adapter of the tool, and writes plans as PNG and PDF only.
set -euo pipefail
cd "$(dirname "$0")/.."
project=$PWD

if [[ -n ${QT_WINDOWS_PREFIX:-} ]]; then
  if [[ ! -f $QT_WINDOWS_PREFIX/lib/cmake/Qt6/Qt6Config.cmake ]]; then
    echo "QT_WINDOWS_PREFIX=$QT_WINDOWS_PREFIX holds no Qt 6 (lib/cmake/Qt6/Qt6Config.cmake)" >&2
    exit 1
  fi
  echo "$QT_WINDOWS_PREFIX"
  exit 0
fi

version=6.4.2
configure_args=(
  -release -static -static-runtime
  -nomake examples -nomake tests
  -no-opengl -no-dbus -no-feature-vulkan -no-feature-sql -no-feature-network -no-feature-tabletevent
  -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion
  -no-icu -no-fontconfig
  -qt-host-path /usr
)
# The configuration is part of the folder's name, so that changing it here
# builds anew instead of reusing a Qt configured otherwise.
config_key=$(printf '%s\n' "${configure_args[@]}" "$(cat "$project/cmake/toolchain-mingw-w64-qt.cmake")" \
  | sha256sum | cut -c1-10)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/ostrel
prefix=$cache/qt-$version-mingw-static-$config_key
work=$cache/qt-$version-work-$config_key
stamp=$prefix/.ostrel-complete

if [[ -f $stamp ]]; then
  echo "Qt $version for Windows: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi

mkdir -p "$work"
cd "$work"

# The source: Debian's source package, unpacked without its patches, then the
# security fixes among them applied (the other patches adapt Qt to Debian's
# own Linux build).
if [[ ! -f source/.ostrel-patched ]]; then
  rm -rf source download
  mkdir download
  debian_version=$(apt-cache showsrc qt6-base | sed -n 's/^Version: //p' | grep "^$version" | head -1)
  if [[ -z $debian_version ]]; then
    echo "no source package of qt6-base $version: is the deb-src entry there (scripts/setup.sh)?" >&2
    exit 1
  fi
  (cd download && apt-get source --download-only "qt6-base=$debian_version" >/dev/null)
  dsc=$(ls download/qt6-base_"$version"*.dsc | head -1)
  dpkg-source --skip-patches -x "$dsc" source-tmp >/dev/null
  series=source-tmp/debian/patches/series
  if [[ -f $series ]]; then
    grep -iE '^[^#]*cve' "$series" | while read -r patch _; do
      echo "applying $patch" >&2
      patch -p1 -s -d source-tmp < "source-tmp/debian/patches/$patch"
    done
  fi
  mv source-tmp source
  touch source/.ostrel-patched
fi

mkdir -p build
cd build
if [[ ! -f build.ninja ]]; then
  ../source/configure -prefix "$prefix" "${configure_args[@]}" \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$project/cmake/toolchain-mingw-w64-qt.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF \
    >configure.log 2>&1 || { tail -40 configure.log >&2; rm -f build.ninja; exit 1; }
fi
echo "Qt $version for Windows: building in $work (about 45 minutes on 2 cores; build.log)" >&2
cmake --build . --parallel "$(nproc)" >build.log 2>&1 || { tail -60 build.log >&2; exit 1; }
rm -rf "$prefix"
cmake --install . >install.log 2>&1 || { tail -30 install.log >&2; exit 1; }
echo "$version ${configure_args[*]}" > "$stamp"
echo "Qt $version for Windows built into $prefix" >&2
echo "$prefix"
