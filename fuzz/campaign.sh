#!/usr/bin/env bash
# A long fuzzing campaign: every harness of fuzz/harnesses.txt at once for HOURS hours (a
# fraction is allowed), each with its share of JOBS fork jobs (JOBS: the machine's cores by
# default), from its kept corpus (fuzz/corpus/<harness>/). Then the inputs found are merged into
# the kept corpora, minimised with -merge=1, the source coverage of the merged corpora is
# measured (fuzz/coverage.sh), and a table of executions, coverage and findings per harness is
# printed (also to build-fuzz/campaign/summary.txt).
#
#   fuzz/campaign.sh HOURS [JOBS]
#
# A finding (a crash, a sanitizer report, a failed check, a timeout of 10 s, an input that needs
# more than 2 GB) does not stop the campaign: its reproducer is kept in
# build-fuzz/campaign/artifacts/ and counted. Exit status 1 when there is any. Review the
# corpora with git status before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source fuzz/harnesses.sh

hours=${1:?usage: fuzz/campaign.sh HOURS [JOBS]}
jobs=${2:-$(nproc)}
seconds=$(python3 -c "import sys; print(max(1, round(float(sys.argv[1]) * 3600)))" "$hours")
forks=$((jobs / ${#HARNESSES[@]}))
((forks >= 1)) || forks=1

build_fuzz

out=build-fuzz/campaign
fresh_folder "$out"
mkdir -p "$out/bin" "$out/logs" "$out/artifacts" "$out/found"
# The fork jobs start the harness anew every few minutes: they run copies, which a rebuild of
# build-fuzz/ during the campaign leaves alone.
for h in "${HARNESSES[@]}"; do cp "build-fuzz/fuzz_$h" "$out/bin/"; done

common=(-timeout=10 -rss_limit_mb=2048 -dict=fuzz/quelmora.dict)
kept_before=()
echo "campaign: ${#HARNESSES[@]} harnesses, $forks fork jobs each, $seconds s"
pids=()
for h in "${HARNESSES[@]}"; do
    kept_before+=("$(find "fuzz/corpus/$h" -type f | wc -l)")
    mkdir -p "$out/found/$h"
    # Standard error through a pipe: a run under a harness's file-size limit could not write a
    # sanitizer report into a large log file.
    (
        set -o pipefail
        "$out/bin/fuzz_$h" -fork="$forks" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
            -max_total_time="$seconds" -max_len="${MAX_LEN[$h]}" "${common[@]}" \
            -artifact_prefix="$root/$out/artifacts/$h-" "$out/found/$h" "fuzz/corpus/$h" 2>&1 | cat >"$out/logs/$h.log"
    ) &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done

# The kept corpora: the smallest set of the kept and the found inputs with all their features.
FUZZ_BIN=$out/bin fuzz/merge.sh "$out/found"

COVERAGE_SUMMARY=$root/$out/coverage.txt fuzz/coverage.sh "$out/none" >"$out/coverage-report.txt"

# The figures: libFuzzer's last status line of each harness ("#N: cov: C ft: F corp: ...
# exec/s E oom/timeout/crash: O/T/X time: S job: J"); the executions a second are those of all
# its jobs over the whole campaign.
{
    printf '%-8s %6s %14s %8s %8s %8s %13s %9s %s\n' harness forks executions exec/s cov ft kept lines-src findings
    total=0
    for k in "${!HARNESSES[@]}"; do
        h=${HARNESSES[$k]}
        last=$(grep -E '^#[0-9]+: cov:' "$out/logs/$h.log" | tail -n 1 || true)
        runs=$(sed -n 's/^#\([0-9]*\):.*/\1/p' <<<"$last")
        cov=$(sed -n 's/.* cov: \([0-9]*\) .*/\1/p' <<<"$last")
        ft=$(sed -n 's/.* ft: \([0-9]*\) .*/\1/p' <<<"$last")
        findings=$(find "$out/artifacts" -name "$h-*" -type f | wc -l)
        kept=$(find "fuzz/corpus/$h" -type f | wc -l)
        lines=$(awk -v h="$h" '$1 == h { print $2 }' "$out/coverage.txt")
        printf '%-8s %6s %14s %8s %8s %8s %13s %9s %s\n' "$h" "$forks" "${runs:-?}" "$((${runs:-0} / seconds))" "${cov:-?}" \
            "${ft:-?}" "${kept_before[$k]} -> $kept" "${lines:-?}" "$findings"
        total=$((total + ${runs:-0}))
    done
    echo "executions in all: $total in $seconds s"
    echo "line coverage of src/, all harnesses: $(awk '$1 == "all" { print $2 }' "$out/coverage.txt")" \
        "(numedit.cpp $(awk '$1 == "numedit.cpp" { print $2 }' "$out/coverage.txt"));" \
        "without the code that runs only when the program is compiled:" \
        "$(awk '$1 == "run-time" { print $2 }' "$out/coverage.txt")"
    echo "findings: $(find "$out/artifacts" -type f | wc -l) (reproducers in $out/artifacts/)"
} | tee "$out/summary.txt"
rm -rf "$TMPDIR"
[[ -z $(find "$out/artifacts" -type f) ]]
