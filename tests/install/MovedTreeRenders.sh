#!/usr/bin/env bash
# An installed tree works wherever it is moved: `cmake --install` into a temporary prefix, the
# prefix moved elsewhere, and a still rendered from an unrelated working folder, the plugin
# found beside the tool, an installed preset by its name, and the render farm, through a link,
# finds the tool beside its real file. Without its plugin the tool names every place it looked.
# usage: MovedTreeRenders.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/first" >/dev/null
mv "$scratch/first" "$scratch/moved"
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
tool=$scratch/moved/bin/emberlich

files=(lib/emberlich/Emberlich.so bin/emberlich-farm share/man/man1/emberlich.1 share/man/man1/emberlich-farm.1
	share/doc/emberlich/LICENSE share/doc/emberlich/THIRD_PARTY_NOTICES.md share/doc/emberlich/README.md
	share/applications/emberlich.desktop)
# The menu icons are cut from the thumbnail by ffmpeg when the build has it.
! command -v ffmpeg >/dev/null || files+=(share/icons/hicolor/{48x48,128x128}/apps/emberlich.png)
for file in "${files[@]}"; do
	[ -f "$scratch/moved/$file" ] || { echo "FAIL: the install has no $file"; exit 1; }
done
ls "$scratch"/moved/share/emberlich/presets/*.json >/dev/null || { echo "FAIL: no presets installed"; exit 1; }

"$tool" render --size 64x36 --warmup 2 -q -o still.png
[ "$(head -c 8 still.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] \
	|| { echo "FAIL: the moved tree wrote no PNG"; exit 1; }
"$tool" render --size 64x36 --warmup 2 -q --preset "$scratch/moved/share/emberlich/presets/$(ls "$scratch/moved/share/emberlich/presets" | head -n1)" -o preset.png

# An installed preset by its name, with or without .json, draws what its file draws; a name
# that is neither a file nor an installed preset is refused, the installed names listed.
first=$(ls "$scratch/moved/share/emberlich/presets" | head -n1)
for name in "${first%.json}" "$first"; do
	"$tool" render --size 64x36 --warmup 2 -q --preset "$name" -o named.png
	cmp -s named.png preset.png || { echo "FAIL: --preset $name drew another picture than its file"; exit 1; }
done
status=0
"$tool" render --size 64x36 --warmup 2 -q --preset no-such-look -o unnamed.png 2>err.txt || status=$?
[ "$status" = 2 ] || { echo "FAIL: an unknown preset name ended with $status, not 2"; exit 1; }
grep -qF "${first%.json}" err.txt || { echo "FAIL: the error lists no installed preset:"; cat err.txt; exit 1; }
[ ! -e unnamed.png ] || { echo "FAIL: an unknown preset name still rendered"; exit 1; }
if command -v parallel >/dev/null; then
	ln -s "$scratch/moved/bin/emberlich-farm" farm
	./farm -j 1 --chunks 2 --quiet -- --size 64x36 --warmup 2 --frames 2 -o frame_%02d.png
	[ -f frame_00.png ] && [ -f frame_01.png ] || { echo "FAIL: the linked farm wrote no frames"; exit 1; }
fi

rm "$scratch/moved/lib/emberlich/Emberlich.so"
if "$tool" info >out.txt 2>err.txt; then
	echo "FAIL: info answered without a plugin"; exit 1
fi
for place in "$scratch/moved/lib/emberlich/Emberlich.so" "$scratch/moved/Emberlich.so"; do
	grep -qF "$place" err.txt || { echo "FAIL: the error does not name $place:"; cat err.txt; exit 1; }
done
echo "moved tree rendered; the error without a plugin: $(cat err.txt)"
