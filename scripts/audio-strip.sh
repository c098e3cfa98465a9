#!/usr/bin/env bash
# Draws docs/audio_strip.png: a track made on the spot (two seconds of silence, then a low tone
# with a kick drum every half second) drives the fire, and six frames from either side of the
# onset are laid side by side, each labelled with its time and the Audio Level the render sent,
# as `emberlich analyse --csv` reads it from the same track with the same audio options.
# Usage: scripts/audio-strip.sh [BUILD_DIR [OUT.png [WxH]]]
#        (defaults: build/ or $EMBERLICH_BUILD_DIR, docs/audio_strip.png, 256x144); the tool is
#        $EMBERLICH_TOOL when set, else BUILD_DIR/tools/emberlich
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${EMBERLICH_BUILD_DIR:-$root/build}}
out=${2:-$root/docs/audio_strip.png}
size=${3:-256x144}
tool=${EMBERLICH_TOOL:-$build/tools/emberlich}
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -hide_banner -loglevel error -f lavfi \
	-i "aevalsrc='if(gte(t,2), 0.25*sin(2*PI*80*t) + 0.7*exp(-25*mod(t-2,0.5))*sin(2*PI*50*mod(t-2,0.5)), 0)':s=44100:d=5" \
	"$work/track.wav"
"$tool" render --audio "$work/track.wav" --size "$size" --set Background=Black --quiet -o "$work/f_%03d.png"
# The levels at the render's 30 fps, one row per frame after the header.
"$tool" analyse "$work/track.wav" --csv "$work/levels.csv" -o "$work/analysis.png" --fps 30 --quiet

# 1.0 and 1.9 s in the silence, then 2.1, 2.5 (a kick), 2.8 (between kicks), 3.5 s.
tile=0
for frame in 30 57 63 75 84 105; do
	level=$(awk -F, -v row=$((frame + 2)) \
		'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "level") column = i } NR == row { printf "%.2f", $column }' \
		"$work/levels.csv")
	if [ -z "$level" ]; then
		echo "audio-strip: no level for frame $frame in the analysis table" >&2
		exit 1
	fi
	seconds=$(awk -v f="$frame" 'BEGIN { printf "%.1f", f / 30 }')
	ffmpeg -hide_banner -loglevel error -i "$(printf "$work/f_%03d.png" "$frame")" \
		-vf "drawtext=fontfile=$font:text='$seconds s   level $level':x=8:y=8:fontsize=15:fontcolor=white" \
		"$work/tile_$tile.png"
	tile=$((tile + 1))
done
ffmpeg -hide_banner -loglevel error -y -i "$work/tile_%d.png" -vf "tile=6x1:padding=4:color=0x202020" -frames:v 1 \
	"$out"
echo "wrote $out"
