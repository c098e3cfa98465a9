#!/usr/bin/env bash
# The library, host and tests built again with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang) into BUILD_DIR, their Linux tests run there, then each fuzzer for its share of a
# bounded time (half to plugMain, a quarter each to the view's OSC reading and to presets and
# keys; plugMain's half beside the other two) over a copy of its seed corpus. Any sanitizer
# report or fuzzer finding fails the run.
# usage: scripts/test-sanitize.sh BUILD_DIR [FUZZ_SECONDS]   (default 60 s in all)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
asan=${1:?usage: scripts/test-sanitize.sh BUILD_DIR [FUZZ_SECONDS]}
fuzz_seconds=${2:-60}
# Each phase's time goes to $EMBERLICH_PHASE_TIMES too, when it names a file (scripts/test.sh does).
phase_start=$SECONDS
phase_done() {
	local line
	line=$(printf '%-22s %4d s' "$1" $((SECONDS - phase_start)))
	echo "test-sanitize: $line"
	[ -z "${EMBERLICH_PHASE_TIMES:-}" ] || echo "$line" >>"$EMBERLICH_PHASE_TIMES"
	phase_start=$SECONDS
}

# Stop at the first report, with a stack.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Mesa's own leaks, never the project's code, are suppressed by the driver's module name.
export LSAN_OPTIONS=suppressions=$root/tests/fuzz/mesa-leaks.supp:print_suppressions=0

# A report's stack needs only files and lines: line tables build far quicker than full debug data.
CC=clang CXX=clang++ cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
	-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
	-DEMBERLICH_FUZZER=ON >/dev/null
cmake --build "$asan"
phase_done "sanitizer build"

# Mesa unloads its driver with the last display, and two 56-byte blocks that only the driver's
# own data pointed at are reported at exit from "<unknown module>", which no suppression can
# name. Loaded from the start, the driver stays to the end and its blocks stay reachable.
# (Opened later with dlopen instead, LeakSanitizer's own thread crashes at the exit of a view
# that listens to a capture device.)
driver=""
for dir in "/usr/lib/$(uname -m)-linux-gnu/dri" /usr/lib64/dri /usr/lib/dri; do
	if [ -f "$dir/swrast_dri.so" ]; then
		driver=$dir/swrast_dri.so
		break
	fi
done

# The Windows DLL and its Wine run are the ordinary build's business, and so are the checks of
# the sources alone (label "source"), which run no code of ours: under the preload every
# process they start would load the driver.
tests_status=0
LD_PRELOAD=$driver ctest --test-dir "$asan" --output-on-failure --timeout 900 -j3 -LE "windows|source" \
	|| tests_status=$?
phase_done "sanitizer tests"
[ "$tests_status" = 0 ] || exit "$tests_status"

# Each fuzzer adds what it learns to its first corpus folder: a copy, so the seeds stay as they are.
# fuzz NAME SECONDS SEED_FOLDER [LIBFUZZER_FLAGS...]
fuzz() {
	local name=$1 seconds=$2 seeds=$3
	shift 3
	local corpus=$asan/fuzz-corpus-$name findings=$asan/fuzz-findings-$name log=$asan/fuzz-$name.log
	rm -rf "$corpus"
	mkdir -p "$findings"
	cp -r "$seeds" "$corpus"
	echo "Fuzzing $name for ${seconds} s (log: $log, findings: $findings/)"
	local status=0
	"$asan/${name}_fuzzer" -max_total_time="$seconds" -timeout=120 -rss_limit_mb=4096 \
		-print_final_stats=1 -artifact_prefix="$findings/" "$@" "$corpus" >"$log" 2>&1 || status=$?
	local executions
	executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
	echo "$name: ${executions:-?} executions in ${seconds} s, corpus $(ls "$corpus" | wc -l) inputs"
	if [ "$status" != 0 ]; then
		tail -n 60 "$log"
		echo "Fuzzer finding (exit $status); reproduce with: $asan/${name}_fuzzer $findings/<file>" >&2
		return 1
	fi
}

quarter=$((fuzz_seconds / 4))
[ "$quarter" -ge 1 ] || quarter=1
failed=0
# A fuzzer keeps one core busy: plugMain's runs beside the other two, one after the other, so the
# time in all takes half as long on two cores.
fuzz plugmain $((fuzz_seconds - 2 * quarter)) "$root/tests/fuzz/corpus" &
plugmain=$!
# A datagram may be as large as UDP allows, and a bundle of many messages needs the room.
fuzz osc "$quarter" "$root/tests/fuzz/osc-corpus" -max_len=65536 || failed=1
fuzz settings "$quarter" "$root/tests/fuzz/settings-corpus" || failed=1
wait "$plugmain" || failed=1
phase_done "fuzzing"
exit "$failed"
