#!/usr/bin/env bash
# Fresh machine to result: installs what is missing, builds, and shows the plugin as a host sees it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${EMBERLICH_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
"$build/tools/emberlich" info "$@"
