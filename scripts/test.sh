#!/usr/bin/env bash
# Fresh machine to test results: installs what is missing, builds, runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${EMBERLICH_BUILD_DIR:-$root/build}
# The Windows DLL (cross build, PE checks, Wine run; CTest label "windows") is part of every
# run; EMBERLICH_SKIP_WINDOWS=1 leaves it out for quick local runs.
# ffmpeg comes too, so the clip tests run (they skip where it is missing).
# After the tests, scripts/check-release.sh makes the release packages and checks them (it needs
# the DLL the Windows tests ran, so EMBERLICH_SKIP_WINDOWS=1 leaves it out too).
# Then the same library, host and tests again with ASan and UBSan (clang) into $build-asan,
# their Linux tests, and a minute of fuzzing plugMain (scripts/test-sanitize.sh);
# EMBERLICH_SKIP_SANITIZE=1 leaves that out.
setup_args=(--video --windows --package)
ctest_args=()
release=1
if [ "${EMBERLICH_SKIP_WINDOWS:-0}" = 1 ]; then
	setup_args=(--video)
	ctest_args=(-LE windows)
	release=0
fi
sanitize=1
if [ "${EMBERLICH_SKIP_SANITIZE:-0}" = 1 ]; then
	sanitize=0
else
	setup_args+=(--sanitize)
fi
"$root/scripts/setup.sh" "${setup_args[@]}"
"$root/scripts/build.sh"
# The sanitizer run goes on after a failure here, so one run shows both; either fails the script.
status=0
ctest --test-dir "$build" --output-on-failure --timeout 900 -j2 "${ctest_args[@]}" || status=$?
if [ "$release" = 1 ]; then
	EMBERLICH_BUILD_DIR=$build "$root/scripts/check-release.sh" || status=1
fi
if [ "$sanitize" = 1 ]; then
	"$root/scripts/test-sanitize.sh" "$build-asan" || status=1
fi
exit "$status"
