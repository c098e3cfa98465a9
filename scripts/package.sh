#!/usr/bin/env bash
# Builds the release packages into dist/ (or $EMBERLICH_DIST_DIR):
#   Emberlich-<version>-windows-x64.zip    the DLL for VJ hosts, a README for its users with the
#                                          presets' values, their contact sheet, licences
#   emberlich_<version>_amd64.deb          the tool, the Linux plugin, presets, docs, man page
#   emberlich-<version>-linux-x86_64.tar.gz  the same tree, unpacked anywhere
# Installs what is missing, builds the Linux tree in build/ and the DLL in build/windows/ (the
# folder whose DLL the tests run under Wine), so the zip carries the DLL that was tested.
# Packages are reproducible: file times come from the commit (SOURCE_DATE_EPOCH), file order
# and owners are fixed.
set -euo pipefail
trap 'echo "package: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
root=$(cd "$(dirname "$0")/.." && pwd)
build=${EMBERLICH_BUILD_DIR:-$root/build}
dist=${EMBERLICH_DIST_DIR:-$root/dist}

"$root/scripts/setup.sh" --windows --package
"$root/scripts/build.sh" Emberlich emberlich emberlich_man emberlich_icons
"$root/scripts/build-windows.sh" "$build/windows" >/dev/null

version=$(sed -n 's/^project(Emberlich VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "package: no version in CMakeLists.txt" >&2; exit 1; }
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
	SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || stat -c %Y "$root/CMakeLists.txt")
fi
export SOURCE_DATE_EPOCH
export TZ=UTC  # zip stores local times

work=$build/package
rm -rf "$work"
mkdir -p "$work" "$dist"

# Every file gets the commit's time and plain permissions before it goes into an archive.
settle() {
	find "$@" -type d -exec chmod 755 {} +
	find "$@" -type f -exec chmod 644 {} +
	find "$@" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# ---- the Windows zip -------------------------------------------------------------------
zip_dir=$work/zip
mkdir -p "$zip_dir"
cp "$build/windows/Emberlich.dll" "$zip_dir/"
"$build/tools/emberlich" info --json >"$work/info.json"
python3 "$root/packaging/windows/vj_readme.py" "$work/info.json" "$root/packaging/parameter-notes.json" \
	"$root/presets" "$root/packaging/windows/README.txt.in" "$version" "$zip_dir/README.txt"
cp "$root/LICENSE" "$root/THIRD_PARTY_NOTICES.md" "$zip_dir/"
# The presets' contact sheet: what each look in README.txt's tables looks like.
cp "$root/docs/presets.png" "$zip_dir/looks.png"
zip_files=(Emberlich.dll README.txt looks.png LICENSE THIRD_PARTY_NOTICES.md)
(cd "$zip_dir" && sha256sum "${zip_files[@]}" >SHA256SUMS)
settle "$zip_dir"
zip_name=Emberlich-$version-windows-x64.zip
rm -f "$dist/$zip_name"
# -X leaves out the extra fields (access times, owners) that would differ from run to run.
(cd "$zip_dir" && zip -X -D -q -9 "$dist/$zip_name" "${zip_files[@]}" SHA256SUMS)

# ---- the install tree, shared by the tarball and the .deb --------------------------------
install_tree() {  # install_tree DESTDIR PREFIX
	DESTDIR=$1 cmake --install "$build" --prefix "$2" --strip >/dev/null
}

# ---- the Linux tarball -------------------------------------------------------------------
tar_name=emberlich-$version-linux-x86_64
tar_root=$work/tar/$tar_name
install_tree "" "$tar_root"
chmod 755 "$tar_root/bin/emberlich" "$tar_root/bin/emberlich-farm"
"$root/packaging/linux/runtime-readme.sh" "$tar_root" "$version" >"$tar_root/README.txt"
settle "$tar_root"
chmod 755 "$tar_root/bin/emberlich" "$tar_root/bin/emberlich-farm"
tar -C "$work/tar" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
	-cf - "$tar_name" | gzip -9n >"$dist/$tar_name.tar.gz"

# ---- the Debian package ------------------------------------------------------------------
"$root/packaging/debian/make-deb.sh" "$build" "$work/deb" "$version" "$dist"

(cd "$dist" && sha256sum "$zip_name" "$tar_name.tar.gz" "emberlich_${version}_amd64.deb" >SHA256SUMS)
echo "package: wrote"
for file in "$zip_name" "$tar_name.tar.gz" "emberlich_${version}_amd64.deb"; do
	echo "  $dist/$file"
done
