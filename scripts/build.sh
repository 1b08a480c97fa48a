#!/usr/bin/env bash
# Configures and builds into build/ (or $TOLMAR_BUILD_DIR). With TOLMAR_WARNINGS_AS_ERRORS=ON, as
# CI sets it, a compiler warning fails the build.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
build=${TOLMAR_BUILD_DIR:-$here/build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${TOLMAR_BUILD_TYPE:-Debug} \
    -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" -DTOLMAR_WARNINGS_AS_ERRORS=${TOLMAR_WARNINGS_AS_ERRORS:-OFF} "$@"
fi
cmake --build "$build" -j "$(nproc)"
