#!/bin/sh
# IncludeLayers.sh <source root>
# Includes run one way. Each folder below may include only from the folders its rule lists (its
# own included); an include of any other folder of the project is listed and fails the check.
# Includes of system headers (<GLFW/glfw3.h>, <CLI/CLI.hpp>...) are not the project's and pass.
# Then no unit (a .cpp with its .h) may reach itself through includes: listed by tsort.
root=$1

# One rule a line: a folder, then the folders it may include from besides itself.
rules='ffgl
fx ffgl
effect fx ffgl
host ffgl
tools/base
tools/image tools/base
tools/params tools/base host ffgl
tools/session tools/base tools/params host ffgl
tools/output tools/base tools/image
tools/audio tools/base tools/params tools/output host ffgl
tools/analyse tools/base tools/image tools/audio
tools/sheet tools/base tools/image tools/params tools/session host ffgl
tools/live tools/base tools/params tools/audio host ffgl
tools/view tools/base tools/image tools/params tools/session tools/audio tools/live host ffgl
tools/cli tools/base tools/image tools/params tools/session tools/output tools/audio tools/analyse tools/sheet tools/view tools/live host ffgl
tools/bench tools/base tools/output tools/audio host ffgl
tools/farm'

# The project's includes as "file:line:text", with the folder the included file is in.
includes() {
	(cd "$root" && grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<](ffgl|fx|effect|host|tools)/" "$@" \
		--include='*.h' --include='*.hpp' --include='*.c' --include='*.cpp' --include='*.inl')
}
# The folder of an included path: "tools/base/Numbers.h" -> "tools/base", "fx/gl/GlApi.h" -> "fx".
includedFolder() {
	sed -E 's/^[^"<]*["<]([^">]*)[">].*$/\1/' | awk -F/ '{ print ($1 == "tools" && NF > 2) ? $1 "/" $2 : $1 }'
}

status=0
while read -r folder allowed; do
	if [ ! -d "$root/$folder" ]; then
		echo "no folder $root/$folder"
		status=1
		continue
	fi
	wrong=$(includes "$folder" | while IFS= read -r hit; do
		target=$(echo "$hit" | includedFolder)
		case " $folder $allowed " in
		*" $target "*) ;;
		*) echo "$hit" ;;
		esac
	done)
	if [ -n "$wrong" ]; then
		echo "$folder/ may include only from ${allowed:-itself}, but:"
		echo "$wrong"
		status=1
	fi
done <<RULES
$rules
RULES

# Every tools/ folder has a rule, so a new one cannot slip past the check.
if [ -d "$root/tools" ]; then
	for sub in "$root"/tools/*/; do
		name=tools/$(basename "$sub")
		echo "$rules" | cut -d' ' -f1 | grep -qx "$name" || { echo "$name/ has no rule in IncludeLayers.sh"; status=1; }
	done
fi

# Units that include each other, however far round: an edge from each unit to the unit it includes.
loops=$(includes ffgl fx effect host tools 2>/dev/null \
	| sed -E 's/^([^:]*)\.[a-z]+:[0-9]+:[^"<]*["<]([^">]*)\.[a-z]+[">].*$/\1 \2/' \
	| awk '$1 != $2' | tsort 2>&1 >/dev/null)
if [ -n "$loops" ]; then
	echo "units that include each other:"
	echo "$loops"
	status=1
fi

[ "$status" -eq 0 ] && echo "includes run one way"
exit "$status"
