#!/usr/bin/env bash
# Spreads one `emberlich render` over many job slots with GNU parallel (Debian package
# `parallel`): local slots, or other machines over ssh that share this folder. The clip is split
# into frame ranges, each rendered by `emberlich render --range`; a clip's chunks are then joined
# without re-encoding by `emberlich join`, with the track's sound laid over the whole. A PNG
# sequence needs no join: each range writes its own numbered files.
#
#   scripts/render-farm.sh [-j JOBS] [--chunks N] [--sshlogin HOSTS] [--quiet] -- RENDER-OPTIONS...
#
#   -j JOBS           job slots on this machine (default: its cores), or on each host
#   --chunks N        ranges to split the clip into (default: the job slots, at least 1)
#   --sshlogin HOSTS  run on these hosts (GNU parallel's list, e.g. "2/node1,2/node2" or ":"
#                     for this machine too); each needs the tool at the same path, or on PATH,
#                     and this folder at the same path (shared storage)
#   --quiet           print nothing but errors
#
# The tool is $EMBERLICH_TOOL, else `emberlich` on PATH, else build/tools/emberlich.
# Progress goes to standard error: chunks done, frames per second over all jobs, time left, and
# a closing summary line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
	sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
	exit 2
}
jobs=$(nproc)
chunks=
hosts=
quiet=0
while [ $# -gt 0 ]; do
	case $1 in
	-j) jobs=${2:?}; shift 2 ;;
	--chunks) chunks=${2:?}; shift 2 ;;
	--sshlogin) hosts=${2:?}; shift 2 ;;
	--quiet) quiet=1; shift ;;
	--) shift; break ;;
	*) usage ;;
	esac
done
[ $# -gt 0 ] || usage
render=("$@")
chunks=${chunks:-$jobs}

say() { [ "$quiet" = 1 ] || echo "render-farm: $*" >&2; }
fail() { echo "render-farm: $*" >&2; exit 1; }
command -v parallel >/dev/null || fail "needs GNU parallel (Debian package 'parallel')"
tool=${EMBERLICH_TOOL:-$(command -v emberlich || echo "$root/build/tools/emberlich")}
[ -x "$tool" ] || fail "no emberlich tool at $tool (set EMBERLICH_TOOL)"

# What the join needs from the render's options: where the clip goes and the track it follows.
output=emberlich.png
track=
for ((at = 0; at < ${#render[@]}; at++)); do
	case ${render[at]} in
	-o | --output) output=${render[at + 1]:-} ;;
	--output=*) output=${render[at]#--output=} ;;
	--audio) track=${render[at + 1]:-} ;;
	--audio=*) track=${render[at]#--audio=} ;;
	esac
done
frames=$("$tool" render "${render[@]}" --count-frames --quiet)
[ "$chunks" -ge 1 ] || fail "--chunks must be 1 or more"
[ "$chunks" -le "$frames" ] || chunks=$frames

# A clip's chunks go in a folder beside it, named by their ranges; a sequence writes in place.
case ${output,,} in
*.mp4 | *.webm | *.mov) extension=${output##*.} ;;
*) extension= ;;
esac
chunk_dir=
if [ -n "$extension" ]; then
	chunk_dir=$(dirname "$output")/.$(basename "$output").chunks
	rm -rf "$chunk_dir"
	mkdir -p "$chunk_dir"
fi
jobs_file=$(mktemp)
trap 'rm -f "$jobs_file"' EXIT
for ((chunk = 0; chunk < chunks; chunk++)); do
	first=$((frames * chunk / chunks))
	last=$((frames * (chunk + 1) / chunks - 1))
	target=$output
	[ -z "$chunk_dir" ] || target=$(printf '%s/%06d-%06d.%s' "$chunk_dir" "$first" "$last" "$extension")
	printf '%s:%s\t%s\n' "$first" "$last" "$target" >>"$jobs_file"
done

# One job: the render of one range, then a line saying it is done. The command is shell-quoted
# here so settings with spaces reach each job, on this machine or over ssh, as they were given.
job=$(printf '%q ' "$tool" render "${render[@]}")
job+='--range {1} -o {2} --quiet && echo done {1}'
remote=()
[ -z "$hosts" ] || remote=(--sshlogin "$hosts" --workdir "$PWD")
say "$frames frames in $chunks chunks on $jobs job slots${hosts:+ per host ($hosts)}"
start=$(date +%s.%N)
status=0
parallel --will-cite -j "$jobs" "${remote[@]}" --colsep '\t' --halt now,fail=1 --line-buffer "$job" \
	<"$jobs_file" | {
	done_chunks=0
	done_frames=0
	while read -r word range; do
		[ "$word" = done ] || continue
		done_chunks=$((done_chunks + 1))
		done_frames=$((done_frames + ${range#*:} - ${range%%:*} + 1))
		now=$(date +%s.%N)
		say "$(awk -v c="$done_chunks" -v n="$chunks" -v f="$done_frames" -v t="$frames" -v s="$start" -v e="$now" \
			'BEGIN { r = f / (e - s); left = (t - f) / r;
				printf "%d of %d chunks, %d of %d frames, %.2f fps over all jobs, about %d min %d s left",
					c, n, f, t, r, left / 60, left % 60 }')"
	done
} || status=$?
[ "$status" = 0 ] || fail "a range failed (exit $status); the chunks written so far are in ${chunk_dir:-$(dirname "$output")}"

if [ -n "$chunk_dir" ]; then
	join=("$tool" join "$chunk_dir"/*."$extension" -o "$output" --quiet)
	[ -z "$track" ] || join+=(--audio "$track")
	"${join[@]}"
	rm -rf "$chunk_dir"
fi
end=$(date +%s.%N)
say "$(awk -v f="$frames" -v n="$chunks" -v j="$jobs" -v s="$start" -v e="$end" -v o="$output" \
	'BEGIN { w = e - s; printf "wrote %s: %d frames in %d chunks on %d job slots, %d min %d s wall (%.2f fps)",
		o, f, n, j, w / 60, w % 60, f / w }')"
