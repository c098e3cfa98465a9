#!/usr/bin/env bash
# Frame time and C++ allocations per frame at a few sizes and qualities, through the plugin
# binary and the headless host. Installs what is missing and builds first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${EMBERLICH_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh" >/dev/null
"$build/tools/emberlich_bench" "$@"
