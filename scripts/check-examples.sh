#!/usr/bin/env bash
# Runs every example of the installed user guide and of the man page's EXAMPLES, as written, the
# way a user who installed the .deb would: from an empty folder, with the installed commands first
# on PATH. The guide's `sh` blocks run in order in one folder (later examples use files earlier
# ones made); the man page's examples run in another.
#
# So that the whole check takes a minute or two on a machine without a GPU, renders get a small
# --size appended (a sheet a small --cell), and a view runs under Xvfb with a screenshot after a
# few frames appended, its sound going through SDL's disk driver: it plays into /dev/null and
# listens to a generated recording.
#
# usage: scripts/check-examples.sh ROOT   (ROOT: a .deb extracted with dpkg-deb -x)
set -euo pipefail
root=$(cd "${1:?usage: check-examples.sh ROOT}" && pwd)
guide=$root/usr/share/doc/emberlich/docs/guide.md
man_page=$root/usr/share/man/man1/emberlich.1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check-examples: FAIL: $*" >&2; exit 1; }
[ -x "$root/usr/bin/emberlich" ] || fail "no usr/bin/emberlich under $root"
[ -f "$guide" ] || fail "no guide at $guide"
[ -f "$man_page" ] || [ -f "$man_page.gz" ] || fail "no man page at $man_page"

# Where an example renders, the small size goes after its own options (the last of an option given
# twice wins).
cat >"$scratch/prelude.sh" <<'SH'
small_view() {
	local args=("$@") has_shot=0
	for arg in "${args[@]}"; do [ "$arg" != --screenshot ] || has_shot=1; done
	args+=(--size 64x36)
	[ "$has_shot" = 1 ] || args+=(--screenshot "$check_dir/view-check.png" --after 20)
	command xvfb-run -a -s "-screen 0 800x600x24" emberlich "${args[@]}"
}
emberlich() {
	case ${1:-} in
	render) command emberlich "$@" --size 64x36 ;;
	sheet) command emberlich "$@" --cell 48x27 ;;
	view) small_view "$@" ;;
	*) command emberlich "$@" ;;
	esac
}
emberlich-farm() { command emberlich-farm "$@" --size 64x36; }
xvfb-run() {
	while [ "${1:-}" != emberlich ] && [ $# -gt 0 ]; do shift; done
	[ $# -gt 0 ] || { echo "xvfb-run: only emberlich is run under it here" >&2; return 1; }
	shift
	small_view "$@"
}
SH

# A second of quiet noise for --listen to hear, as 32-bit float mono at 44.1 kHz.
head -c $((44100 * 4)) /dev/urandom >"$scratch/heard.raw"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIOFILEIN=$scratch/heard.raw
export PATH=$root/usr/bin:$PATH

# run_examples NAME FOLDER: runs each example block read from stdin (blocks end with a NUL).
run_examples() {
	local name=$1 folder=$2 count=0 block
	mkdir -p "$folder"
	while IFS= read -r -d '' block; do
		count=$((count + 1))
		(cd "$folder" && check_dir=$folder bash -euo pipefail -c "source '$scratch/prelude.sh'; $block" \
			</dev/null >"$folder.out" 2>&1) || {
			sed 's/^/  | /' "$folder.out" >&2
			fail "$name, example $count failed:
$block"
		}
	done
	[ "$count" -gt 0 ] || fail "$name has no examples"
	echo "check-examples: $name: $count examples ran"
}

# The guide and the man page run side by side, each in its own folder: most of an example's time
# is starting the tool and ffmpeg, which a second core hides.
guide_examples() {
	# The guide's ```sh blocks, each whole.
	awk '/^```sh$/ { inside = 1; block = ""; next }
		/^```/ && inside { inside = 0; printf "%s%c", block, 0; next }
		inside { block = block $0 "\n" }' "$guide" | run_examples guide "$scratch/guide"
}
man_examples() {
	# The man page's EXAMPLES: each line between .nf and .fi, roff's escapes undone.
	if [ -f "$man_page.gz" ]; then zcat "$man_page.gz"; else cat "$man_page"; fi >"$scratch/emberlich.1"
	awk '/^\.SH / { examples = ($0 ~ /EXAMPLES/) } examples && /^\.nf/ { inside = 1; next }
		examples && /^\.fi/ { inside = 0; next }
		inside { gsub(/\\-/, "-"); gsub(/\\e/, "\\"); gsub(/\\\(aq/, "\047"); gsub(/\\&/, ""); printf "%s\n%c", $0, 0 }' \
		"$scratch/emberlich.1" | run_examples "man page" "$scratch/man"
}
guide_examples &
guide_run=$!
man_status=0
man_examples || man_status=$?
guide_status=0
wait "$guide_run" || guide_status=$?
[ "$guide_status" = 0 ] && [ "$man_status" = 0 ]
