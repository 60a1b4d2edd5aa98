#!/usr/bin/env bash
# Line and branch coverage of src/ reached by each harness's corpus: builds the harnesses for
# source coverage (build-fuzz/coverage/), runs each once over its kept corpus (fuzz/corpus/) and
# what fuzz runs found (CORPUS-ROOT/<harness>/), and prints llvm-cov's summary per harness (the
# files it aims at, then all of src/) and per file of src/ for all of them together. Prints
# figures; asserts nothing.
#
#   fuzz/coverage.sh [CORPUS-ROOT]     (default build-fuzz/corpus)
#
# With COVERAGE_SUMMARY=FILE it also writes FILE: one line "HARNESS LINE-COVER" per harness
# and "all LINE-COVER" (per cent of the lines of src/), for fuzz/campaign.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source fuzz/harnesses.sh
corpus=$(realpath -m "${1:-build-fuzz/corpus}")
out=build-fuzz/coverage
summary=${COVERAGE_SUMMARY:-/dev/null}

scripts/fuzz-deps.sh
cmake -S fuzz -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DQM_FUZZ_COVERAGE=ON >/dev/null
cmake --build "$out" -j"$(nproc)" >/dev/null

profdata=$(command -v llvm-profdata || ls /usr/bin/llvm-profdata-* | head -n 1)
cov=$(command -v llvm-cov || ls /usr/bin/llvm-cov-* | head -n 1)

rm -f "$out"/*.profraw "$out"/*.profdata
export TMPDIR=$root/$out/tmp
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"
: >"$summary"
objects=()
# The line coverage of llvm-cov's TOTAL row (its tenth column).
line_cover() { awk '$1 == "TOTAL" { print $10 }'; }
for h in "${HARNESSES[@]}"; do
    dirs=("fuzz/corpus/$h")
    [[ -d $corpus/$h ]] && dirs+=("$corpus/$h")
    LLVM_PROFILE_FILE="$root/$out/$h.profraw" "$out/fuzz_$h" -runs=0 "${dirs[@]}" >/dev/null 2>&1
    "$profdata" merge -sparse "$out/$h.profraw" -o "$out/$h.profdata"
    report=$("$cov" report "$out/fuzz_$h" -instr-profile="$out/$h.profdata" "$root/src" 2>/dev/null)
    # The files it aims at, of src/ or of the companion command (tools/), named in full: llvm-cov
    # shortens the names by the folders they all share.
    mapfile -t aimed_files < <(find src tools -name '*.cpp' -o -name '*.h' | grep -E "(^|/)(${TARGETS[$h]})$" | sort)
    aimed=""
    if ((${#aimed_files[@]} > 0)); then
        aimed=$("$cov" report "$out/fuzz_$h" -instr-profile="$out/$h.profdata" "${aimed_files[@]/#/$root/}" 2>/dev/null |
            grep -Ev "^(Filename|-+$|TOTAL)" || true)
    fi
    echo "== $h ($(find "${dirs[@]}" -type f | wc -l) inputs): regions, functions, lines, branches"
    { grep -E "^Filename" <<<"$report" || true; [[ -z $aimed ]] || echo "$aimed"; grep -E "^TOTAL" <<<"$report" || true; }
    echo "$h $(line_cover <<<"$report")" >>"$summary"
    objects+=(-object "$out/fuzz_$h")
done
"$profdata" merge -sparse "$out"/*.profraw -o "$out/all.profdata"
echo "== all harnesses, per file of src/"
report=$("$cov" report "${objects[@]:1}" -instr-profile="$out/all.profdata" "$root/src" 2>/dev/null)
echo "$report"
echo "all $(line_cover <<<"$report")" >>"$summary"
# The format notation is parsed and every write statement planned when the program is compiled
# (consteval): those lines never run and cannot be covered by any input.
runtime=$("$cov" report "${objects[@]:1}" -instr-profile="$out/all.profdata" \
    -ignore-filename-regex='records/(format|plan)\.h$' "$root/src" 2>/dev/null)
echo "== all harnesses, src/ without the code that runs only when the program is compiled (records/format.h, records/plan.h)"
grep -E "^TOTAL" <<<"$runtime"
echo "run-time $(line_cover <<<"$runtime")" >>"$summary"
grep -E "numedit\.cpp" <<<"$report" | awk '{ print "numedit.cpp " $10 }' >>"$summary"
rm -rf "$TMPDIR"
