#!/usr/bin/env bash
# Configures and builds into build/ (or $EMBERLICH_BUILD_DIR): everything, or only the targets
# named, e.g. `scripts/build.sh emberlich` for the tool and the plugin it loads.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${EMBERLICH_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ $# -gt 0 ]; then
	cmake --build "$build" --target "$@"
else
	cmake --build "$build"
fi
