#!/usr/bin/env bash
# Counts the GL calls the plugin makes in one frame, and how many of them are queries (glGet*,
# glIs*, glCheckFramebufferStatus: each one makes a threaded driver wait for its worker).
#
#   scripts/count-gl-calls.sh [--list] [render options, e.g. --set Shape=Head or --plugin PATH]
#
# Traces `emberlich render` at 160x90 for 4 frames with apitrace, a backtrace on every GL call.
# A call is the plugin's when its innermost frame is in the plugin module; the tool's own calls
# (binding its framebuffer before a frame, reading the pixels back after it) are not counted.
# Frame N is every plugin call between the tool's readback of frame N-1 and of frame N: in a
# render that is exactly what the plugin does inside one plugMain ProcessOpenGL. The first frame
# also makes the flame buffer and follows instantiation, so frames 2 to 4 are printed and the
# last is the steady one. --list prints the steady frame's calls as well.
# The tool is $EMBERLICH_BUILD_DIR/tools/emberlich (default build/). Exits 1 when it cannot trace.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${EMBERLICH_BUILD_DIR:-$root/build}
tool=$build/tools/emberlich

list=0
if [ "${1:-}" = --list ]; then
	list=1
	shift
fi
plugin=Emberlich.so
previous=
for arg in "$@"; do
	case $arg in
	--plugin=*) plugin=${arg#--plugin=} ;;
	*) [ "$previous" = --plugin ] && plugin=$arg ;;
	esac
	previous=$arg
done
plugin=$(basename "$plugin")

fail() {
	echo "count-gl-calls: $*" >&2
	exit 1
}
command -v apitrace >/dev/null || fail "apitrace is not installed (Debian package apitrace)"
[ -x "$tool" ] || fail "no $tool; build it first (scripts/build.sh emberlich)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
APITRACE_BACKTRACE='gl*' apitrace trace --api egl -o "$work/frames.trace" \
	"$tool" render --size 160x90 --frames 4 -q -o "$work/frame_%02d.png" "$@" >"$work/trace.log" 2>&1 ||
	fail "the traced render failed: $(tail -n 3 "$work/trace.log")"
[ -s "$work/frames.trace" ] || fail "apitrace wrote no trace"

# One line per GL call: number, name, and the module of its innermost frame ("-" for none).
apitrace dump -v --color=never "$work/frames.trace" | awk '
	function flush() { if (name != "") print number, name, (module == "" ? "-" : module); name = "" }
	/^[0-9]+ gl[A-Za-z0-9]*\(/ {
		flush()
		number = $1
		name = $2
		sub(/\(.*/, "", name)
		module = ""
		inBacktrace = 0
		next
	}
	/^Backtrace:/ { inBacktrace = 1; next }
	inBacktrace == 1 {
		module = $0
		sub(/: .*/, "", module)
		inBacktrace = 2
	}
	END { flush() }
' >"$work/calls.txt"

awk -v plugin="$plugin" -v list="$list" '
	function isQuery(n) { return n ~ /^gl(Get|Is)/ || n == "glCheckFramebufferStatus" }
	{
		if ($3 != "-")
			traced = 1
		owner = $3
		sub(/.*\//, "", owner)
		if (owner == plugin) {
			++calls[frame]
			if (isQuery($2))
				++queries[frame]
			text[frame] = text[frame] "  " $1 " " $2 "\n"
		}
		if ($2 == "glReadPixels" && owner != plugin)
			++frame
	}
	END {
		if (!traced) {
			print "count-gl-calls: the trace has no backtraces (apitrace without them?)" > "/dev/stderr"
			exit 1
		}
		if (frame < 4) {
			print "count-gl-calls: the trace holds " frame " frame readbacks, not 4" > "/dev/stderr"
			exit 1
		}
		for (f = 1; f < frame; ++f)
			printf "frame %d: %d GL calls, %d queries\n", f + 1, calls[f], queries[f]
		last = frame - 1
		if (calls[last] == 0) {
			print "count-gl-calls: no calls from " plugin " in a frame; is that the plugin the tool loads?" > "/dev/stderr"
			exit 1
		}
		printf "steady frame: %d GL calls, %d queries\n", calls[last], queries[last]
		if (list)
			printf "%s", text[last]
	}
' "$work/calls.txt"
