#!/usr/bin/env bash
# Configures and builds into build/ (Release with warnings as errors).
set -euo pipefail
cd "$(dirname "$0")/.."
# Compiler cache entries keyed on paths inside the checkout, so a fresh
# clone of the same sources reuses them.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_WERROR=ON "$@"
cmake --build build
