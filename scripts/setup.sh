#!/usr/bin/env bash
# Installs whatever the build and the tests need and is missing. Safe to run again.
# Video output needs ffmpeg, which is large and optional: pass --video (or set
# EMBERLICH_VIDEO=1) to install it too. The Windows DLL's cross compiler and the Wine run of
# its tests (also large) come with --windows. The sanitizer build and the fuzzer (clang,
# libFuzzer) come with --sanitize. What scripts/package.sh needs to make and check the Debian
# package (ffmpeg cuts the menu icon) comes with --package. scripts/test.sh passes all four.
# apitrace, for counting the plugin's GL calls (scripts/count-gl-calls.sh), comes with --trace.
# What the beat-tracking benchmark (scripts/beat-bench.sh) needs to render and score its corpus
# (a General MIDI synth and soundfont, MIDI arrangements, mido, mir_eval and aubio to compare
# with) comes with --beats.
set -euo pipefail

packages=(
	cmake ninja-build g++ pkg-config
	lld
	libgtest-dev
	libegl-dev libegl-mesa0 libgl1-mesa-dri libgl-dev libopengl-dev
	libpng-dev
	libfreetype-dev fonts-dejavu-core
	libcli11-dev nlohmann-json3-dev
	libaubio-dev
	libglfw3-dev libimgui-dev xvfb xauth
	libsdl2-dev liblo-dev liblo-tools
	glslang-tools
	binutils
	help2man
	parallel
)

video=${EMBERLICH_VIDEO:-0}
windows=0
sanitize=0
package=0
trace=0
beats=0
for arg in "$@"; do
	case "$arg" in
	--video) video=1 ;;
	--windows) windows=1 ;;
	--sanitize) sanitize=1 ;;
	--package) package=1 ;;
	--trace) trace=1 ;;
	--beats) beats=1 ;;
	*) echo "usage: scripts/setup.sh [--video] [--windows] [--sanitize] [--package] [--trace] [--beats]" >&2; exit 2 ;;
	esac
done
if [ "$video" = 1 ]; then
	packages+=(ffmpeg)
fi
if [ "$windows" = 1 ]; then
	packages+=(g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth)
fi
if [ "$sanitize" = 1 ]; then
	packages+=(clang libclang-rt-dev)
fi
if [ "$package" = 1 ]; then
	packages+=(dpkg-dev lintian python3 file zip ffmpeg desktop-file-utils)
fi
if [ "$trace" = 1 ]; then
	packages+=(apitrace)
fi
if [ "$beats" = 1 ]; then
	packages+=(python3 fluidsynth fluid-soundfont-gm python3-mir-eval python3-mido aubio-tools openttd-openmsx)
fi

missing=()
for package in "${packages[@]}"; do
	if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
		missing+=("$package")
	fi
done

if [ ${#missing[@]} -gt 0 ]; then
	echo "Installing: ${missing[*]}"
	SUDO=""
	[ "$(id -u)" -eq 0 ] || SUDO="sudo"
	$SUDO apt-get update -q
	DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
