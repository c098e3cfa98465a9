#!/bin/sh
# GlslValidateSources.sh <dump tool> <glslangValidator> <scratch folder>
# Runs the offline reference compiler over every source the plugin compiles; any error fails.
dump=$1
validator=$2
folder=$3

if ! command -v "$validator" >/dev/null 2>&1; then
	echo "glslangValidator not found ($validator)"
	exit 1
fi
rm -rf "$folder" && mkdir -p "$folder" || exit 1
"$dump" "$folder" >/dev/null || exit 1

status=0
count=0
for file in "$folder"/*.vert "$folder"/*.frag; do
	[ -e "$file" ] || continue
	count=$((count + 1))
	if ! "$validator" "$file"; then
		echo "FAILED: $file"
		status=1
	fi
done
if [ "$count" -eq 0 ]; then
	echo "no sources were written"
	exit 1
fi
echo "$count sources checked"
exit $status
