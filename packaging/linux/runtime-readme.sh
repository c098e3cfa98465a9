#!/usr/bin/env bash
# Prints the README.txt at the top of the Linux tarball: how to run the tool from where it is
# unpacked, and the shared libraries it and the plugin need, read from the binaries themselves
# with the Debian packages that provide them here.
# usage: packaging/linux/runtime-readme.sh TREE VERSION
set -euo pipefail
trap 'echo "runtime-readme: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
tree=$1
version=$2
binaries=("$tree/bin/emberlich" "$tree/lib/emberlich/Emberlich.so")

cat <<TEXT
Emberlich $version for Linux (x86_64)
=====================================

Unpack anywhere and run bin/emberlich; it finds its plugin in lib/emberlich/ beside it, so the
folder can be moved or put on PATH as it is:

    ./bin/emberlich render -o fire.png
    ./bin/emberlich --help

bin/emberlich-farm spreads one render over many job slots or machines with GNU parallel
(bin/emberlich-farm --help; share/doc/emberlich/docs/render-farm.md); it finds the tool beside
itself. share/applications/emberlich.desktop and share/icons/ give the live view a menu entry
when copied or linked into ~/.local/share/.

Named looks are in share/emberlich/presets/, found by name (--preset toxic-orb). The user
guide is share/doc/emberlich/docs/guide.md, the man pages are in share/man/man1/. Licences:
share/doc/emberlich/LICENSE and THIRD_PARTY_NOTICES.md; the tool as built links aubio and is
therefore distributed under GPL-3.0-or-later.

Runtime libraries
-----------------
These shared libraries must be installed (the Debian/Ubuntu package that gives each is in
brackets). Rendering needs an OpenGL 4.1 driver reachable through EGL; Mesa's llvmpipe works
without a GPU. Clips need the ffmpeg program on PATH; the live view (emberlich view) needs an
X11 or Wayland display, or Xvfb.

TEXT
# Each library a binary names, once, in name order, with the package that holds it here.
readelf -d "${binaries[@]}" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u | while read -r soname; do
	# awk reads to the end: leaving early would end ldconfig with SIGPIPE, which pipefail reports.
	path=$(ldconfig -p | awk -v name="$soname" '$1 == name && /x86-64/ && !found { print $NF; found = 1 }')
	owner=""
	if [ -n "$path" ]; then
		owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -n1 | cut -d: -f1 || true)
		[ -n "$owner" ] || owner=$(dpkg -S "$path" 2>/dev/null | head -n1 | cut -d: -f1 || true)
	fi
	printf '    %-28s %s\n' "$soname" "${owner:+[$owner]}"
done
cat <<TEXT

Contact sheets label their cells with DejaVu Sans (fonts-dejavu-core), or the font given with --font.
TEXT
