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

# Each phase's time, printed together at the end.
phases=()
phase_start=$SECONDS
phase_done() {
	phases+=("$(printf '%-22s %4d s' "$1" $((SECONDS - phase_start)))")
	phase_start=$SECONDS
}
report() {
	echo "test: time by phase"
	printf '  %s\n' "${phases[@]}"
	echo "  $(printf '%-22s %4d s' total "$SECONDS")"
}

"$root/scripts/setup.sh" "${setup_args[@]}"
phase_done "set-up"
"$root/scripts/build.sh"
phase_done "build"
# The sanitizer run goes on after a failure here, so one run shows both; either fails the script.
status=0
# Three at a time: with two, a fifth of the two cores' time is idle while tests wait on ffmpeg,
# Wine or the X server.
ctest --test-dir "$build" --output-on-failure --timeout 900 -j3 "${ctest_args[@]}" || status=$?
phase_done "tests"
if [ "$release" = 1 ]; then
	EMBERLICH_BUILD_DIR=$build "$root/scripts/check-release.sh" || status=1
	phase_done "release check"
fi
if [ "$sanitize" = 1 ]; then
	# It writes its own phases' times to the file named, to be printed with these.
	sanitize_times=$(mktemp)
	EMBERLICH_PHASE_TIMES=$sanitize_times "$root/scripts/test-sanitize.sh" "$build-asan" || status=1
	mapfile -t -O "${#phases[@]}" phases <"$sanitize_times"
	rm -f "$sanitize_times"
	phase_start=$SECONDS
fi
report
exit "$status"
