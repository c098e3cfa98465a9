#!/usr/bin/env bash
# Redraws the golden pictures under tests/effect/golden/ with the plugin as built now. Only for a change
# to the picture that is meant: look at every picture before committing them.
# Usage: scripts/update-goldens.sh [BUILD_DIR]    (default: build/, or $EMBERLICH_BUILD_DIR)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${EMBERLICH_BUILD_DIR:-$root/build}}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target effect_tests
mkdir -p "$root/tests/effect/golden"
EMBERLICH_UPDATE_GOLDENS=1 "$build/tests/effect_tests" --gtest_filter="*GoldenImage*"
git -C "$root" status --short -- tests/effect/golden
