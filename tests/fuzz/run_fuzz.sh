#!/bin/sh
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
cmake --build "$build_dir" -j2 --target fuzz_fen_san fuzz_config fuzz_pgn

for target in fuzz_fen_san fuzz_config fuzz_pgn; do
    # A game file needs room for its moves, up to one longer than the record.
    max_len=700
    if [ "$target" = fuzz_pgn ]; then max_len=8000; fi
    corpus="$build_dir/corpus/$target"
    mkdir -p "$corpus"
    echo "fuzzing $target for $seconds s"
    # The readers' own messages go to standard output; libFuzzer reports on
    # standard error.
    # libFuzzer's report goes to a log that is shown when it finds something.
    if ! "$build_dir/tests/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
        -artifact_prefix="$build_dir/$target-" "$corpus" "$source_dir/tests/fuzz/seeds/$target" \
        >/dev/null 2>"$build_dir/$target.log"; then
        tail -n 60 "$build_dir/$target.log"
        echo "fuzzing $target found a failure"
        exit 1
    fi
    grep -E '^Done [0-9]+ runs' "$build_dir/$target.log" || true
done
echo "fuzzing done: no crash"
