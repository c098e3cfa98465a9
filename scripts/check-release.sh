#!/usr/bin/env bash
# Makes the release packages (scripts/package.sh) and checks them as a user would meet them:
#   the zip holds exactly its six files, SHA256SUMS matches, its DLL is the one the tests ran
#   under Wine, and its README lists every parameter and every preset;
#   a second DLL build in another folder is byte-identical, and packaging again gives
#   byte-identical packages;
#   lintian finds no errors in the .deb (its warnings are printed);
#   the .deb extracted into a temporary root, and the unpacked tarball, render a still from an
#   unrelated folder with the plugin found beside the tool, and their emberlich-farm, run
#   through a link, finds the tool beside its real file; the menu entry is valid and its icons
#   are there at their sizes;
#   every example of the installed guide and man page runs against the extracted .deb.
# usage: scripts/check-release.sh   (after the tests, so build/windows/ holds the DLL Wine ran)
set -euo pipefail
trap 'echo "check-release: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
root=$(cd "$(dirname "$0")/.." && pwd)
build=${EMBERLICH_BUILD_DIR:-$root/build}
dist=${EMBERLICH_DIST_DIR:-$root/dist}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check-release: FAIL: $*" >&2; exit 1; }

tested_dll=$(sha256sum "$build/windows/Emberlich.dll" 2>/dev/null | cut -d' ' -f1 || true)
EMBERLICH_DIST_DIR=$dist "$root/scripts/package.sh"
version=$(sed -n 's/^project(Emberlich VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
zip=$dist/Emberlich-$version-windows-x64.zip
deb=$dist/emberlich_${version}_amd64.deb
tarball=$dist/emberlich-$version-linux-x86_64.tar.gz

# ---- the zip ----------------------------------------------------------------------------
listing=$(cmake -E tar tf "$zip" | tr '\n' ' ')
[ "$listing" = "Emberlich.dll README.txt looks.png LICENSE THIRD_PARTY_NOTICES.md SHA256SUMS " ] \
	|| fail "the zip holds: $listing"
mkdir "$scratch/zip"
(cd "$scratch/zip" && cmake -E tar xf "$zip" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match"
if [ -n "$tested_dll" ]; then
	[ "$(sha256sum "$scratch/zip/Emberlich.dll" | cut -d' ' -f1)" = "$tested_dll" ] \
		|| fail "the zip's DLL is not the one the tests ran under Wine"
else
	echo "check-release: note: no tested DLL in $build/windows before packaging"
fi
python3 - "$build/package/info.json" "$scratch/zip/README.txt" "$root/presets" <<'PY' || fail "README.txt misses parameters or presets"
import json, os, re, sys
names = [p["name"] for p in json.load(open(sys.argv[1]))["parameters"] if p["type"] not in ("green", "blue")]
text = open(sys.argv[2], encoding="utf-8").read()
missing = [n for n in names if f"  {n} - " not in text]
# Each table's caption names its presets whole, as the contact sheet does.
presets = [f[:-5] for f in os.listdir(sys.argv[3]) if f.endswith(".json")]
missing += [p for p in presets if not re.search(rf"(?<![\w-]){re.escape(p)}(?![\w-])", text)]
sys.exit(f"missing: {missing}" if missing else 0)
PY
[ "$(head -c 8 "$scratch/zip/looks.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "looks.png is no PNG"

# ---- reproducible builds -----------------------------------------------------------------
"$root/scripts/check-reproducible-dll.sh" "$build/windows" "$build/windows-repro"
EMBERLICH_DIST_DIR=$scratch/again "$root/scripts/package.sh" >/dev/null
for file in "$zip" "$deb" "$tarball"; do
	cmp "$file" "$scratch/again/$(basename "$file")" || fail "$(basename "$file") differs when packaged again"
done

# ---- the .deb ----------------------------------------------------------------------------
lintian --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian.txt" 2>&1 \
	|| { cat "$scratch/lintian.txt" >&2; fail "lintian reports errors"; }
echo "check-release: lintian on $(basename "$deb"): $(grep -c '^W:' "$scratch/lintian.txt" || true) warnings"
grep -v 'root privileges' "$scratch/lintian.txt" | sed 's/^/  /' || true
dpkg-deb -x "$deb" "$scratch/deb-root"
dpkg-deb -f "$deb" Depends Recommends | sed 's/^/  /'

# ---- the extracted trees render -----------------------------------------------------------
tar -C "$scratch" -xzf "$tarball"
mkdir "$scratch/elsewhere"
for tool in "$scratch/deb-root/usr/bin/emberlich" "$scratch/emberlich-$version-linux-x86_64/bin/emberlich"; do
	(cd "$scratch/elsewhere" && rm -f still.png && "$tool" render --size 64x36 --warmup 2 -q -o still.png) \
		|| fail "$tool did not render"
	[ "$(head -c 4 "$scratch/elsewhere/still.png" | od -An -tx1 | tr -d ' \n')" = 89504e47 ] || fail "$tool wrote no PNG"
	"$tool" --version | grep -q "^emberlich $version" || fail "$tool --version"
	farm=$(dirname "$tool")/emberlich-farm
	[ "$("$farm" --version)" = "emberlich-farm $version" ] || fail "$farm --version"
	ln -sf "$farm" "$scratch/elsewhere/farm-link"
	(cd "$scratch/elsewhere" && rm -f frame_*.png && ./farm-link -j 1 --chunks 2 --quiet -- \
		--size 64x36 --warmup 2 --frames 2 -o frame_%02d.png) || fail "$farm did not render through a link"
	[ -f "$scratch/elsewhere/frame_00.png" ] && [ -f "$scratch/elsewhere/frame_01.png" ] || fail "$farm wrote no frames"
done
for tree in "$scratch/deb-root/usr" "$scratch/emberlich-$version-linux-x86_64"; do
	if command -v desktop-file-validate >/dev/null; then
		desktop-file-validate "$tree/share/applications/emberlich.desktop" || fail "$tree: the menu entry is not valid"
	fi
	for size in 48 128; do
		file "$tree/share/icons/hicolor/${size}x$size/apps/emberlich.png" | grep -q "PNG image data, $size x $size," \
			|| fail "$tree: no ${size}x$size icon"
	done
done

# ---- every example of the guide and the man page, as a user of the .deb types it --------------
"$root/scripts/check-examples.sh" "$scratch/deb-root"
echo "check-release: the zip, the .deb and the tarball are whole, reproducible and render, and their examples run (${SECONDS} s)"
