#!/usr/bin/env bash
# Cross-builds the Windows plugin Emberlich.dll (and the Windows test host) with mingw-w64.
# usage: scripts/build-windows.sh [BUILD_DIR [TARGET]]   (default: build-windows/, or
#        $EMBERLICH_WINDOWS_BUILD_DIR; every target, or only TARGET, e.g. Emberlich for the DLL alone)
# The DLL lands at BUILD_DIR/Emberlich.dll.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${EMBERLICH_WINDOWS_BUILD_DIR:-$root/build-windows}}
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
	echo "build-windows: the mingw-w64 cross compiler is missing; run scripts/setup.sh --windows" >&2
	exit 1
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DEMBERLICH_BUILD_TESTS=OFF \
	-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
cmake --build "$build" ${2:+--target "$2"}
echo "build-windows: $build/Emberlich.dll"
