#!/usr/bin/env bash
# Line and branch coverage of src/ reached by each harness's corpus: builds the harnesses for
# source coverage (build-fuzz/coverage/), runs each once over its committed seeds and what the
# fuzz runs found (build-fuzz/corpus/<harness>/), and prints llvm-cov's summary per harness and
# for all of them together. Prints figures; asserts nothing.
#
#   fuzz/coverage.sh [corpus root]     (default build-fuzz/corpus)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
corpus=$(realpath "${1:-build-fuzz/corpus}")
out=build-fuzz/coverage

scripts/fuzz-deps.sh
cmake -S fuzz -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DQM_FUZZ_COVERAGE=ON >/dev/null
cmake --build "$out" -j"$(nproc)" >/dev/null

profdata=$(command -v llvm-profdata || ls /usr/bin/llvm-profdata-* | head -n 1)
cov=$(command -v llvm-cov || ls /usr/bin/llvm-cov-* | head -n 1)

# The files each harness aims at; the whole run aims at everything.
declare -A targets=([reader]='(records/)?(reader|files)\.cpp' [block]='(input/)?(block|parser)\.cpp'
                    [dbscan]='(database/)?dbscan\.cpp' [run]='TOTAL')
rm -f "$out"/*.profraw "$out"/*.profdata
# The harnesses' scratch directories: under the build directory, cleared before each run (a
# harness ended by a crash or a timeout cannot remove its own).
export TMPDIR=$root/build-fuzz/tmp
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"
objects=()
for h in reader block dbscan run; do
    dirs=("fuzz/corpus/$h")
    [[ -d $corpus/$h ]] && dirs+=("$corpus/$h")
    LLVM_PROFILE_FILE="$root/$out/$h.profraw" "$out/fuzz_$h" -runs=0 "${dirs[@]}" >/dev/null 2>&1
    "$profdata" merge -sparse "$out/$h.profraw" -o "$out/$h.profdata"
    echo "== $h ($(ls "${dirs[@]}" | wc -l) inputs): regions, functions, lines, branches of the files it aims at"
    "$cov" report "$out/fuzz_$h" -instr-profile="$out/$h.profdata" "$root/src" 2>/dev/null |
        grep -E "^(Filename|${targets[$h]})"
    objects+=(-object "$out/fuzz_$h")
done
"$profdata" merge -sparse "$out"/*.profraw -o "$out/all.profdata"
echo "== all harnesses, per file of src/"
"$cov" report "${objects[@]:1}" -instr-profile="$out/all.profdata" "$root/src" 2>/dev/null
