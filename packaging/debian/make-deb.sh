#!/usr/bin/env bash
# Makes emberlich_<version>_amd64.deb from the build tree: the install tree under /usr, the
# Debian files lintian expects (copyright, compressed changelog and man page, md5sums), and
# dependencies computed from the binaries by dpkg-shlibdeps.
# usage: packaging/debian/make-deb.sh BUILD_DIR WORK_DIR VERSION DIST_DIR
set -euo pipefail
trap 'echo "make-deb: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
here=$(cd "$(dirname "$0")" && pwd)
build=$1
work=$2
version=$3
dist=$4
: "${SOURCE_DATE_EPOCH:?set SOURCE_DATE_EPOCH}"

stage=$work/root
rm -rf "$work"
mkdir -p "$stage"
DESTDIR=$stage cmake --install "$build" --prefix /usr --strip >/dev/null

# The compiler's version notes are of no use in an installed binary.
objcopy --remove-section=.comment "$stage/usr/bin/emberlich"
objcopy --remove-section=.comment "$stage/usr/lib/emberlich/Emberlich.so"

doc=$stage/usr/share/doc/emberlich
# Debian keeps the licence in copyright; the notices stay beside it as shipped.
rm "$doc/LICENSE"
cp "$here/copyright" "$doc/copyright"
# The upstream changelog under the name Debian tools look for, and the packaging's own one.
mv "$doc/CHANGELOG.md" "$doc/changelog"
sed "s/@VERSION@/$version/; s/@DATE@/$(date -u -R -d "@$SOURCE_DATE_EPOCH")/" "$here/changelog.Debian.in" \
	>"$doc/changelog.Debian"
gzip -9n "$doc/changelog" "$doc/changelog.Debian" "$stage"/usr/share/man/man1/*.1

find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
chmod 755 "$stage/usr/bin/emberlich" "$stage/usr/bin/emberlich-farm"

# dpkg-shlibdeps reads a debian/control and writes substitution variables.
mkdir -p "$work/src/debian"
printf 'Source: emberlich\n\nPackage: emberlich\nArchitecture: amd64\n' >"$work/src/debian/control"
shlibs=$(cd "$work/src" && dpkg-shlibdeps -O --warnings=0 \
	"$stage/usr/bin/emberlich" "$stage/usr/lib/emberlich/Emberlich.so" | sed -n 's/^shlibs:Depends=//p')

mkdir -p "$stage/DEBIAN"
size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@DEPENDS@/$shlibs, fonts-dejavu-core/" -e "s/@SIZE@/$size/" \
	"$here/control.in" >"$stage/DEBIAN/control"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

dpkg-deb --root-owner-group -Zxz --build "$stage" "$dist/emberlich_${version}_amd64.deb" >/dev/null
