#!/usr/bin/env bash
# The executions a second of each harness on one core (one process each, all at once), in the
# fuzz build (address and undefined-behaviour sanitizers, coverage instrumentation): libFuzzer's
# average over SECONDS of fuzzing from a copy of the kept corpus, and the replay of the kept
# corpus without fuzzing (build-fuzz/replay_<harness>, ten rounds), whose inputs do not change
# from run to run. Prints figures; asserts nothing. The machine's load changes them: see uptime.
#
#   fuzz/rates.sh [SECONDS] [harness...]     (default 60 s, every harness)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source fuzz/harnesses.sh
seconds=${1:-60}
shift || true
select_harnesses "$@"

build_fuzz >/dev/null
out=build-fuzz/rates
fresh_folder "$out"
echo "load before: $(uptime | sed 's/.*load average: //')"
for h in "${harnesses[@]}"; do
    cp -r "fuzz/corpus/$h" "$out/corpus-$h"
    "build-fuzz/fuzz_$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${MAX_LEN[$h]}" \
        -dict=fuzz/quelmora.dict -print_final_stats=1 -artifact_prefix="$root/$out/$h-" "$out/corpus-$h" \
        >"$out/$h.log" 2>&1 &
done
wait
for h in "${harnesses[@]}"; do
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$h.log")
    replay=$("build-fuzz/replay_$h" --rate --repeat 10 "fuzz/corpus/$h" 2>&1 | sed -n 's/.*, \([0-9]*\) inputs\/s/\1/p')
    printf '%-8s fuzzing %8s/s (%s executions in %s s)   replay of the kept corpus %8s/s\n' "$h" \
        "$((${runs:-0} / seconds))" "${runs:-?}" "$seconds" "${replay:-?}"
done
rm -rf "$TMPDIR"
