#!/bin/bash
# Usage: format.sh check|fix
# Runs clang-format over every source file, committed or not.
set -euo pipefail
source "$(dirname "$0")/common.sh"

clang_format() {
    find . \( -path ./build -o -path ./dist -o -name '.?*' \) -prune \
        -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
        xargs -0 -n 16 -P "$(nproc)" clang-format "$@"
}

case ${1:-} in
check)
    say "Checking the format"
    clang_format --dry-run --Werror || die "some files are not formatted; run: make format"
    ;;
fix) clang_format -i ;;
*) die "usage: format.sh check|fix" ;;
esac
