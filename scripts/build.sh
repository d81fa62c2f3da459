#!/usr/bin/env bash
# Configures and builds into build/ (Release with warnings as errors).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_WERROR=ON "$@"
cmake --build build
