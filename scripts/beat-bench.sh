#!/usr/bin/env bash
# The beat-tracking benchmark: `emberlich analyse` and `aubio beat` on every track of the corpus
# scripts/beat-corpus.py builds (real arrangements and generated styles, rendered from MIDI with
# exact beats), scored with mir_eval by scripts/beat-score.py: one table of figures, their means
# and the seconds each tracker took, also written to build/beat-bench.tsv. It measures, it does
# not judge: it exits 0 whatever the scores, and non-zero only when something could not run.
#
#   scripts/beat-bench.sh [TOOL]
#
# TOOL is the emberlich to measure: $EMBERLICH_TOOL, else the argument, else build/tools/emberlich.
# Needs scripts/setup.sh --beats. The corpus is built once into build/beat-corpus (or
# $BEAT_CORPUS) and kept; each run's raw results go to build/beat-bench/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${EMBERLICH_TOOL:-${1:-$root/build/tools/emberlich}}
corpus=${BEAT_CORPUS:-$root/build/beat-corpus}
results=$root/build/beat-bench
python=/usr/bin/python3  # Debian's, which has mido and mir_eval

for needed in "$python" fluidsynth aubio; do
	command -v "$needed" >/dev/null || { echo "beat-bench: $needed is missing: run scripts/setup.sh --beats" >&2; exit 1; }
done
[ -x "$tool" ] || { echo "beat-bench: no tool at $tool: build it with ninja -C build emberlich" >&2; exit 1; }

"$python" "$root/scripts/beat-corpus.py" "$corpus"

# --beats-per-bar is newer than --beats: pass it only to a tool that takes it.
help=$("$tool" analyse --help) || { echo "beat-bench: $tool analyse --help failed" >&2; exit 1; }
bars_option=0
if grep -q -- --beats-per-bar <<<"$help"; then
	bars_option=1
fi

rm -rf "$results"
mkdir -p "$results"
: >"$results/times.tsv"
failed=0

# Seconds since the epoch, to the millisecond.
now() { date +%s.%N; }
took() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

for meta in "$corpus"/*.meta.json; do
	name=$(basename "$meta" .meta.json)
	wav=$corpus/$name.wav
	options=()
	per_bar=$("$python" -c 'import json, sys; print(json.load(open(sys.argv[1]))["beats_per_bar"])' "$meta")
	if [ "$bars_option" = 1 ] && [ "$per_bar" = 3 ]; then
		options=(--beats-per-bar 3)
	fi
	# Without --quiet: the summary line has the tracker's confidence. Its warnings go to a log.
	start=$(now)
	if ! "$tool" analyse "$wav" -o "$results/$name.png" --beats "$results/$name.ours.csv" "${options[@]}" \
		>"$results/$name.ours.out" 2>"$results/$name.ours.err"; then
		echo "beat-bench: emberlich analyse failed on $name: $(tail -n 1 "$results/$name.ours.err")" >&2
		failed=1
	fi
	printf '%s\tours\t%s\n' "$name" "$(took "$start" "$(now)")" >>"$results/times.tsv"
	start=$(now)
	if ! aubio beat "$wav" >"$results/$name.aubio.txt" 2>"$results/$name.aubio.err"; then
		echo "beat-bench: aubio beat failed on $name: $(tail -n 1 "$results/$name.aubio.err")" >&2
		failed=1
	fi
	printf '%s\taubio\t%s\n' "$name" "$(took "$start" "$(now)")" >>"$results/times.tsv"
done

"$python" "$root/scripts/beat-score.py" "$corpus" "$results" "$root/build/beat-bench.tsv" || failed=1
[ "$bars_option" = 1 ] || echo "(this emberlich has no --beats-per-bar: the 3/4 tracks were analysed in bars of its own choosing)"
echo "table as TSV: build/beat-bench.tsv; raw results: build/beat-bench/"
exit "$failed"
