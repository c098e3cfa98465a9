#!/usr/bin/env bash
# Fresh machine to test results: installs what is missing, builds, runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${EMBERLICH_BUILD_DIR:-$root/build}
# The Windows DLL (cross build, PE checks, Wine run; CTest label "windows") is part of every
# run; EMBERLICH_SKIP_WINDOWS=1 leaves it out for quick local runs.
# ffmpeg comes too, so the clip tests run (they skip where it is missing).
setup_args=(--video --windows)
ctest_args=()
if [ "${EMBERLICH_SKIP_WINDOWS:-0}" = 1 ]; then
	setup_args=(--video)
	ctest_args=(-LE windows)
fi
"$root/scripts/setup.sh" "${setup_args[@]}"
"$root/scripts/build.sh"
ctest --test-dir "$build" --output-on-failure --timeout 900 -j2 "${ctest_args[@]}"
