#!/usr/bin/env bash
# Builds the libFuzzer harnesses (in build-fuzz/) and runs each for a bounded time, all at once,
# from its kept corpus (fuzz/corpus/). Fails when any harness finds a crash, a leak, a sanitizer
# report, a timeout or a failed check.
#
#   fuzz/run.sh [seconds] [harness...]     seconds per harness (default 60);
#                                          harnesses: those of fuzz/harnesses.txt (default all)
#
# New inputs go to build-fuzz/corpus/<harness>/ (kept between runs, never committed), logs to
# build-fuzz/logs/, reproducers of failures to build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${1:-60}
shift || true
source fuzz/harnesses.sh
select_harnesses "$@"

build_fuzz

mkdir -p build-fuzz/logs build-fuzz/artifacts
# The harnesses' scratch directories: under the build directory, cleared before each run (a
# harness ended by a crash or a timeout cannot remove its own).
export TMPDIR=$root/build-fuzz/tmp
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"
pids=()
for h in "${harnesses[@]}"; do
    mkdir -p "build-fuzz/corpus/$h"
    log=build-fuzz/logs/$h.log
    # Standard error through a pipe: a run under the harness's file-size limit could not
    # write a sanitizer report into a large log file.
    (
        set -o pipefail
        "build-fuzz/fuzz_$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${MAX_LEN[$h]}" \
            -dict=fuzz/quelmora.dict -artifact_prefix="$root/build-fuzz/artifacts/$h-" -print_final_stats=1 \
            "build-fuzz/corpus/$h" "fuzz/corpus/$h" 2>&1 | cat >"$log"
    ) &
    pids+=($!)
done

failed=0
for k in "${!harnesses[@]}"; do
    h=${harnesses[$k]}
    log=build-fuzz/logs/$h.log
    status=0
    wait "${pids[$k]}" || status=$?
    # The figures of the run: executions, and coverage (cov: edges, ft: features) at the end.
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
    cov=$(sed -n 's/.* cov: \([0-9]*\) ft: \([0-9]*\).*/cov \1, ft \2/p' <<<"$done_line")
    if [[ $status -ne 0 ]] || grep -qE 'runtime error:|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|harness check failed' "$log"; then
        echo "FAIL $h (exit status $status): see $log"
        grep -E 'runtime error:|ERROR: |SUMMARY:|harness check failed|Test unit written' -A3 "$log" | head -n 40 || true
        failed=1
    else
        echo "ok   $h: ${runs:-?} executions, ${cov:-coverage not reported} in ${seconds} s"
    fi
done
rm -rf "$TMPDIR"
exit $failed
