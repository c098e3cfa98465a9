#!/bin/sh
# IncludeLayers.sh <source root>
# Includes run one way: ffgl/ (the host ABI, the dispatch and the class kit) knows nothing of what
# is built on it, and fx/ knows nothing of the effect, the host or the tools. Lists every include
# that runs the other way and fails if there is one.
root=$1

# One rule a line: a folder, then the folders nothing in it may include from.
rules='ffgl fx effect host tools
fx effect host tools'

echo "$rules" | {
	status=0
	while read -r folder forbidden; do
		if [ ! -d "$root/$folder" ]; then
			echo "no folder $root/$folder"
			status=1
			continue
		fi
		alternatives=$(echo "$forbidden" | tr ' ' '|')
		hits=$(cd "$root" && grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($alternatives)/" "$folder" \
			--include='*.h' --include='*.hpp' --include='*.c' --include='*.cpp' --include='*.inl')
		if [ -n "$hits" ]; then
			echo "$folder/ includes from $forbidden:"
			echo "$hits"
			status=1
		fi
	done
	[ "$status" -eq 0 ] && echo "includes run one way"
	exit "$status"
}
