#!/usr/bin/env bash
# Fresh clone to a picture: installs what is missing, builds, and renders a preview of the
# plugin with its defaults through the headless host. Extra arguments go to `emberlich render`
# (e.g. --set Shape=Head -o head.png); the preview lands in the build folder unless -o says otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${EMBERLICH_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
# The preview needs only the tool and the plugin it loads, not the tests or the Windows host.
"$root/scripts/build.sh" emberlich
"$build/tools/emberlich" render -o "$build/preview.png" "$@"
