#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build folder and runs
# each for a while on a working copy of its seeds.
#
#   tests/fuzz/run_fuzz.sh [seconds per target, default 20] [build folder]
set -e
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-20}
build_dir=${2:-$source_dir/build-fuzz}

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=Debug -DBRIXA_FUZZ=ON -DBRIXA_TESTS=OFF -DBRIXA_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j2 --target fuzz_fen_san fuzz_config fuzz_pgn fuzz_book fuzz_tbcontainer

# One target a processor at a time: each gets a processor of its own for
# its whole time, as when they ran one after another.
fuzz_one() {
    target=$1
    # A game file needs room for its moves, up to one longer than the record.
    max_len=700
    if [ "$target" = fuzz_pgn ]; then max_len=8000; fi
    if [ "$target" = fuzz_tbcontainer ]; then max_len=6000; fi
    corpus="$build_dir/corpus/$target"
    mkdir -p "$corpus"
    # The readers' own messages go to standard output; libFuzzer's report
    # goes to a log that is shown when it finds something.
    if ! "$build_dir/tests/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
        -artifact_prefix="$build_dir/$target-" "$corpus" "$source_dir/tests/fuzz/seeds/$target" \
        >/dev/null 2>"$build_dir/$target.log"; then
        tail -n 60 "$build_dir/$target.log"
        echo "fuzzing $target found a failure"
        return 1
    fi
    echo "fuzzed $target for $seconds s: $(grep -E '^Done [0-9]+ runs' "$build_dir/$target.log" || echo 'no summary')"
}

processors=$(nproc)
failed=0
running=0
for target in fuzz_fen_san fuzz_config fuzz_pgn fuzz_book fuzz_tbcontainer; do
    if [ "$running" -ge "$processors" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
    fuzz_one "$target" &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
if [ "$failed" -ne 0 ]; then
    echo "fuzzing found a failure"
    exit 1
fi
echo "fuzzing done: no crash"
