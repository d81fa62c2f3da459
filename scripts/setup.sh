#!/usr/bin/env bash
# Installs everything the build, the tests and the program need, from
# Debian 12 packages. Safe to run again: only missing packages are fetched.
#   scripts/setup.sh [fuzz]    fuzz: also clang, for scripts/fuzz.sh
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-serialport-dev qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
  libclang-rt-14-dev
  socat poppler-utils python3 python3-ezdxf
  fonts-wqy-zenhei fonts-arphic-uming fonts-dejavu-core qt6-translations-l10n
  xvfb xauth xdotool imagemagick openbox wmctrl x11-utils
  librsvg2-bin dpkg-dev desktop-file-utils appstream lintian gdal-bin time valgrind
  libproj-dev proj-bin libgdal-dev
  libpugixml-dev
  # The Windows build of the core and ostrel.exe, tested under Wine.
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64
  # The desktop program for Windows: Qt built from Debian's source package
  # (scripts/build-qt-windows.sh; dpkg-dev unpacks it, patch applies its
  # security fixes), the installer (makensis).
  nsis patch
)
# The fuzz replays of the test suite build with g++ and take only LLVM's
# FuzzedDataProvider header from libclang-rt-14-dev; clang itself is for
# the timed fuzzing alone.
if [[ ${1:-} == fuzz ]]; then
  packages+=(clang)
fi

# Qt for Windows is built from Debian's own source package of qtbase, so apt
# needs the deb-src entry of bookworm main beside the binary one.
deb_src=/etc/apt/sources.list.d/ostrel-deb-src.sources
need_update=false
if [[ ! -f $deb_src ]]; then
  cat >"$deb_src" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  need_update=true
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})) || $need_update; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq -o DPkg::Lock::Timeout=600
fi
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi
