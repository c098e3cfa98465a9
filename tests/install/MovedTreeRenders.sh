#!/usr/bin/env bash
# An installed tree works wherever it is moved: `cmake --install` into a temporary prefix, the
# prefix moved elsewhere, and a still rendered from an unrelated working folder, the plugin
# found beside the tool. Without its plugin the tool names every place it looked.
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

for file in lib/emberlich/Emberlich.so share/man/man1/emberlich.1 share/doc/emberlich/LICENSE \
	share/doc/emberlich/THIRD_PARTY_NOTICES.md share/doc/emberlich/README.md; do
	[ -f "$scratch/moved/$file" ] || { echo "FAIL: the install has no $file"; exit 1; }
done
ls "$scratch"/moved/share/emberlich/presets/*.json >/dev/null || { echo "FAIL: no presets installed"; exit 1; }

"$tool" render --size 64x36 --warmup 2 -q -o still.png
[ "$(head -c 8 still.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] \
	|| { echo "FAIL: the moved tree wrote no PNG"; exit 1; }
"$tool" render --size 64x36 --warmup 2 -q --preset "$scratch/moved/share/emberlich/presets/$(ls "$scratch/moved/share/emberlich/presets" | head -n1)" -o preset.png

rm "$scratch/moved/lib/emberlich/Emberlich.so"
if "$tool" info >out.txt 2>err.txt; then
	echo "FAIL: info answered without a plugin"; exit 1
fi
for place in "$scratch/moved/lib/emberlich/Emberlich.so" "$scratch/moved/Emberlich.so"; do
	grep -qF "$place" err.txt || { echo "FAIL: the error does not name $place:"; cat err.txt; exit 1; }
done
echo "moved tree rendered; the error without a plugin: $(cat err.txt)"
