#!/bin/bash
# Usage: fuzz-coverage.sh
# Runs each fuzz target's corpus once through a build that counts lines, and writes
# build/fuzz/coverage.txt: for each file that takes input apart, the share of its lines that the
# corpus reached and the lines that it did not.
set -euo pipefail
source "$(dirname "$0")/common.sh"

scripts/build.sh fuzz-coverage
root=$PWD/build/fuzz
build=$PWD/build/fuzz-coverage
mkdir -p "$root/profiles"
rm -f "$root/profiles"/*
scratch=$root/scratch # as in fuzz.sh
mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT

objects=()
for program in "$build"/fuzz/fuzz_*; do
    target=${program##*/fuzz_}
    [[ -d $root/corpus/$target ]] || continue
    TMPDIR=$scratch LLVM_PROFILE_FILE="$root/profiles/$target.profraw" "$program" -runs=0 \
        -close_fd_mask=3 "$root/corpus/$target" >/dev/null 2>&1 ||
        say "the $target corpus did not run through"
    # llvm-cov takes the first program as it is, the others after -object.
    objects+=(${objects:+-object} "$program")
done
llvm-profdata merge -o "$root/profiles/all.profdata" "$root/profiles"/*.profraw

# The files that read what a file holds.
loaders='(packfile|lzrw3|bmp|jpeg|glyph_render|config|article|tags|layout|music|wav|player|p3d_load|qzpkf|import|map_load|textures|align)\.cpp$'
sources=$(git ls-files 'qzlib/*.cpp' 'app/*.cpp' | grep -E "/$loaders" | sed "s|^|$PWD/|")
{
    llvm-cov report -instr-profile "$root/profiles/all.profdata" "${objects[@]}" $sources
    echo
    echo "Lines that no input reached:"
    llvm-cov show -instr-profile "$root/profiles/all.profdata" "${objects[@]}" $sources \
        -format=text -show-line-counts | awk -F'|' '
            function flush() { if (first) printf "%s", (first == last ? first : first "-" last) " " }
            /^\/.*:$/ { flush(); first = 0; if (file) print ""; file = $0; printf "%s ", file; next }
            { count = $2; gsub(/ /, "", count); line = $1 + 0 }
            count == "0" { if (first && line == last + 1) last = line; else { flush(); first = last = line } }
            END { flush(); print "" }'
} >"$root/coverage.txt"
say "What the corpus reached: build/fuzz/coverage.txt"
