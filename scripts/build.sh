#!/usr/bin/env bash
# Configures (once) and builds the project into build/ with Ninja, in parallel. Arguments are
# CMake settings: given to the first configuration, and to an existing build tree as changes.
# BUILD_TARGETS (default: everything) names the targets to build.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
elif [ $# -gt 0 ]; then
  cmake -S "$top" -B "$build" "$@" > /dev/null
fi
targets=()
[ -n "${BUILD_TARGETS:-}" ] && read -r -a targets <<< "$BUILD_TARGETS"
cmake --build "$build" --parallel "$(nproc)" ${targets[@]:+--target "${targets[@]}"}
