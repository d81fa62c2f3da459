#!/usr/bin/env bash
# An include that climbs out of its folder ("../") is looked up beside the
# including file first, past the layer's include root (src/CMakeLists.txt):
# it would reach a layer that the target may not use. None is allowed.
#   no_parent_includes.sh SOURCE_DIR
set -euo pipefail
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*/)?\.\./' "$1" || true)
if [[ -n $found ]]; then
  echo "includes that climb out of their folder (name the layer instead, as in \"document/job.h\"):" >&2
  echo "$found" >&2
  exit 1
fi
