#!/usr/bin/env bash
# Checks that the Windows DLL is reproducible: Emberlich.dll built from this checkout in two
# different folders must be the same file, byte for byte. DIR_A is usually the Windows build
# already made (it is brought up to date, which costs nothing when it is); DIR_B is a second
# folder, configured and built here (the DLL only). On a difference it prints the first
# differing offset, the PE section holding it and how many bytes differ, and exits 1.
# usage: scripts/check-reproducible-dll.sh DIR_A DIR_B
set -euo pipefail
if [ $# -ne 2 ]; then
	echo "usage: scripts/check-reproducible-dll.sh DIR_A DIR_B" >&2
	exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1" "$2"
dir_a=$(cd "$1" && pwd)
dir_b=$(cd "$2" && pwd)
if [ "$dir_a" = "$dir_b" ]; then
	echo "check-reproducible-dll: DIR_A and DIR_B must be different folders" >&2
	exit 2
fi

# Nothing in the build needs a time today; should something come to, it takes the commit's.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
	SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)
	export SOURCE_DATE_EPOCH
fi

for dir in "$dir_a" "$dir_b"; do
	"$root/scripts/build-windows.sh" "$dir" Emberlich >/dev/null
done

dll_a=$dir_a/Emberlich.dll
dll_b=$dir_b/Emberlich.dll
if cmp -s "$dll_a" "$dll_b"; then
	echo "check-reproducible-dll: $dll_a and $dll_b are identical ($(stat -c %s "$dll_a") bytes)"
	exit 0
fi

# cmp -l lists every differing byte as: offset counted from 1, then the two values in octal.
first=$(cmp -l "$dll_a" "$dll_b" 2>/dev/null | head -n1 | awk '{print $1 - 1}' || true)
count=$(cmp -l "$dll_a" "$dll_b" 2>/dev/null | wc -l || true)
size_a=$(stat -c %s "$dll_a")
size_b=$(stat -c %s "$dll_b")
if [ -z "$first" ]; then
	# Equal up to the shorter one's end.
	first=$((size_a < size_b ? size_a : size_b))
fi
# The section whose file range holds the offset, from the section table (name, size, VMA, LMA,
# file offset); one at file offset 0 (.bss) has no bytes in the file.
section=""
while read -r _ name size _ _ offset _; do
	if [ $((0x$offset > 0 && first >= 0x$offset && first < 0x$offset + 0x$size)) = 1 ]; then
		section=$name
		break
	fi
done < <(x86_64-w64-mingw32-objdump -h "$dll_a" 2>/dev/null | grep -E '^ *[0-9]+ ')
printf 'check-reproducible-dll: the DLLs differ: first at offset %d (0x%x), in %s; %s bytes differ; sizes %s and %s\n' \
	"$first" "$first" "${section:-the PE headers}" "$count" "$size_a" "$size_b" >&2
echo "  $dll_a" >&2
echo "  $dll_b" >&2
exit 1
