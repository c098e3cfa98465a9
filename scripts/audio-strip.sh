#!/usr/bin/env bash
# Draws docs/audio_strip.png: a track made on the spot (two seconds of silence, then a low tone
# with a kick drum every half second) drives the fire, and six frames from either side of the
# onset are laid side by side, each labelled with its time and the Audio Level the plugin got.
# Usage: scripts/audio-strip.sh [BUILD_DIR]    (default: build/, or $EMBERLICH_BUILD_DIR)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${EMBERLICH_BUILD_DIR:-$root/build}}
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -hide_banner -loglevel error -f lavfi \
	-i "aevalsrc='if(gte(t,2), 0.25*sin(2*PI*80*t) + 0.7*exp(-25*mod(t-2,0.5))*sin(2*PI*50*mod(t-2,0.5)), 0)':s=44100:d=5" \
	"$work/track.wav"
"$build/tools/emberlich" render --audio "$work/track.wav" --size 256x144 --set Background=Black --quiet \
	--param-log "$work/log.tsv" -o "$work/f_%03d.png"

# Frames at 30 fps: 1.0 and 1.9 s in the silence, then 2.1, 2.5 (a kick), 2.8 (between kicks), 3.5 s.
tile=0
for frame in 30 57 63 75 84 105; do
	level=$(awk -F'\t' -v row=$((frame + 2)) \
		'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "Audio Level") column = i } NR == row { printf "%.2f", $column }' \
		"$work/log.tsv")
	seconds=$(awk -v f="$frame" 'BEGIN { printf "%.1f", f / 30 }')
	ffmpeg -hide_banner -loglevel error -i "$(printf "$work/f_%03d.png" "$frame")" \
		-vf "drawtext=fontfile=$font:text='$seconds s   level $level':x=8:y=8:fontsize=15:fontcolor=white" \
		"$work/tile_$tile.png"
	tile=$((tile + 1))
done
ffmpeg -hide_banner -loglevel error -y -i "$work/tile_%d.png" -vf "tile=6x1:padding=4:color=0x202020" -frames:v 1 \
	"$root/docs/audio_strip.png"
echo "wrote docs/audio_strip.png"
