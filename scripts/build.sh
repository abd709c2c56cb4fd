#!/bin/bash
# Usage: build.sh PRESET [TARGET...]
# Configures a CMake preset in build/PRESET and builds the targets, or all.
set -euo pipefail
source "$(dirname "$0")/common.sh"

preset=$1
shift

say "Building $preset: ${*:-all}"
output=$(cmake --preset "$preset" 2>&1) || die "the $preset build could not be configured:
$output"
cmake --build "build/$preset" --target "${@:-all}" -- -k 0 || die "the $preset build failed"
