#!/usr/bin/env bash
# Draws the picture a host shows for the plugin in its browser, effect/thumbnail.png: the default
# fire at 160x120 over a black background, by the plugin as built now. Only for a change to the
# picture that is meant: look at it before committing it.
#
# The PNG is written so the build can take its pixels out without an image library
# (cmake/EmbedPictureScript.cmake): 8-bit RGBA, every row unfiltered, deflate in stored blocks.
# That makes it about 75 KiB, where a compressed PNG would be a quarter of that.
# Usage: scripts/make-thumbnail.sh [BUILD_DIR]    (default: build/, or $EMBERLICH_BUILD_DIR)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${EMBERLICH_BUILD_DIR:-$root/build}}
target=$root/effect/thumbnail.png
command -v ffmpeg >/dev/null || { echo "make-thumbnail: ffmpeg is missing; run scripts/setup.sh" >&2; exit 1; }

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target emberlich Emberlich

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/tools/emberlich" render --plugin "$build/Emberlich.so" --size 160x120 --set Background=Black \
	--quiet -o "$scratch/drawn.png"
# The tool's PNG is compressed and filtered; ffmpeg writes the same pixels in the readable form.
ffmpeg -hide_banner -loglevel error -i "$scratch/drawn.png" -pix_fmt rgba -pred none -compression_level 0 \
	-frames:v 1 -update 1 "$scratch/thumbnail.png"

# The same pixels, and a file the build can read, before it replaces the kept one.
for picture in drawn thumbnail; do
	ffmpeg -hide_banner -loglevel error -i "$scratch/$picture.png" -f rawvideo -pix_fmt rgba "$scratch/$picture.rgba"
done
cmp -s "$scratch/drawn.rgba" "$scratch/thumbnail.rgba" \
	|| { echo "make-thumbnail: the rewritten PNG's pixels differ from the drawn ones" >&2; exit 1; }
cmake -DINPUT="$scratch/thumbnail.png" -DOUTPUT="$scratch/thumbnail.cpp" -DNAMESPACE=check -DSYMBOL=thumbnail \
	-P "$root/cmake/EmbedPictureScript.cmake"

mv "$scratch/thumbnail.png" "$target"
echo "make-thumbnail: wrote $target; look at it before committing"
git -C "$root" status --short -- "$target"
