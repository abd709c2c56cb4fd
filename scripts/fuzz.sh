#!/bin/bash
# Usage: fuzz.sh [SECONDS]
# Builds the fuzz targets, seeds them from the sample magazine and the tests' map, modules and
# fonts, and runs all of them at once for SECONDS each (600 unless given). Each target keeps its
# corpus in build/fuzz/corpus/TARGET, and what it finds in build/fuzz/findings/TARGET: once its
# fault is fixed, a finding goes to fuzz/cases/TARGET, which `make test` replays. Last,
# build/fuzz/coverage.txt tells which lines of the loaders the corpus reached.
# An input may be 64 KB long and take 10 s, except a font's, which may be 1 MB long and take
# 120 s (see below).
set -euo pipefail
source "$(dirname "$0")/common.sh"

seconds=${1:-600}
scripts/build.sh release sample fuzz_seeds
scripts/build.sh fuzz

root=$PWD/build/fuzz
rm -rf "$root/seeds"
build/release/fuzz/fuzz_seeds sample/text build/release/magazine "$root/seeds"

# The targets make their scratch folders in here, and a target that a finding ends leaves its own.
scratch=$root/scratch
mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT

# Where a target's inputs differ: the bytes that one may hold, and the seconds that one may take.
# The sample's fonts are some 700 KB, and a font cut short does not load. Each of them takes 1 to
# 2 s under the sanitizers, but a damaged font can make every glyph as large an image as the layer
# draws: one with 16 units to the em took 17 s alone and 34 s beside the other targets, and 45 s
# alone once its outlines were marked as overlapping.
declare -A max_len=([font]=1048576) timeout=([font]=120)

say "Fuzzing for $seconds s a target"
targets=$(cd "$root/fuzz" && ls fuzz_* | sed 's/^fuzz_//')
for target in $targets; do
    mkdir -p "$root/corpus/$target" "$root/findings/$target" "$root/seeds/$target"
    # Absolute paths: a target works in a scratch folder of its own.
    TMPDIR=$scratch "$root/fuzz/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
        -max_len="${max_len[$target]:-65536}" -timeout="${timeout[$target]:-10}" -close_fd_mask=1 \
        -artifact_prefix="$root/findings/$target/" "$root/corpus/$target" "$root/seeds/$target" \
        >"$root/$target.log" 2>&1 &
done
wait || true

for target in $targets; do
    found=$(ls "$root/findings/$target" | wc -l)
    runs=$(grep -o '^#[0-9][0-9]*' "$root/$target.log" | tail -1 | tr -d '#')
    coverage=$(grep -o 'cov: [0-9]*' "$root/$target.log" | tail -1)
    echo "$target: $runs runs, $coverage, $found findings"
done
scripts/fuzz-coverage.sh
