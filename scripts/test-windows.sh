#!/usr/bin/env bash
# Runs the Windows test host under Wine on a virtual X server: Emberlich.dll loaded with
# LoadLibrary into a WGL core context (Mesa underneath), driven through plugMain, its host
# checks printed and its frames, thumbnail and version resource written to OUTPUT_DIR for the
# Linux comparison.
# Leaves nothing running: Wine's server and the X server are stopped on every exit.
# usage: scripts/test-windows.sh WINDOWS_BUILD_DIR OUTPUT_DIR
set -euo pipefail
if [ $# -ne 2 ]; then
	echo "usage: scripts/test-windows.sh WINDOWS_BUILD_DIR OUTPUT_DIR" >&2
	exit 2
fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
dll=$build/Emberlich.dll
host=$build/tests/windows/emberlich_wgl_host.exe
for file in "$dll" "$host"; do
	[ -f "$file" ] || { echo "test-windows: $file is missing; run scripts/build-windows.sh $build" >&2; exit 1; }
done
for tool in wine wineserver Xvfb; do
	command -v "$tool" >/dev/null || { echo "test-windows: $tool is missing; run scripts/setup.sh --windows" >&2; exit 1; }
done
rm -f "$out"/*.pam "$out"/parameters.txt "$out"/version.txt

# A prefix of our own under the build folder, never the user's ~/.wine.
export WINEPREFIX=$build/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

xvfb_pid=""
wine_started=0
scratch=$(mktemp -d)
cleanup() {
	# Finish even when a second signal arrives while cleaning up.
	trap '' TERM INT
	if [ "$wine_started" = 1 ]; then
		wineserver -k 2>/dev/null || true
		# -k only signals; wait until the server and its processes are gone.
		wineserver -w 2>/dev/null || true
	fi
	if [ -n "$xvfb_pid" ]; then
		kill "$xvfb_pid" 2>/dev/null || true
		wait "$xvfb_pid" 2>/dev/null || true
	fi
	rm -rf "$scratch"
}
trap cleanup EXIT
# A timeout's TERM must still end in cleanup; Wine runs in the background below so it is
# handled at once rather than after Wine returns.
trap 'exit 143' TERM
trap 'exit 130' INT

# Xvfb picks a free display number itself and writes it to descriptor 3.
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
	[ -s "$scratch/display" ] && break
	kill -0 "$xvfb_pid" 2>/dev/null || { cat "$scratch/xvfb.log" >&2; echo "test-windows: Xvfb did not start" >&2; exit 1; }
	sleep 0.1
done
[ -s "$scratch/display" ] || { echo "test-windows: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$scratch/display")

wine_started=1
if [ ! -f "$WINEPREFIX/.emberlich-ready" ]; then
	echo "test-windows: creating the Wine prefix $WINEPREFIX"
	rm -rf "$WINEPREFIX"
	wine wineboot -i &
	wait $!
	# Unmanaged windows: otherwise closing one waits for a window manager that never answers.
	wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
	wineserver -w
	touch "$WINEPREFIX/.emberlich-ready"
fi

# Wine maps drive Z: to the Unix root, and Windows accepts forward slashes.
wine "$host" "Z:$dll" "Z:$out" &
wait $!
