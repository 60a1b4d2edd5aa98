#!/usr/bin/env bash
# Minimises the kept corpora with libFuzzer's -merge=1: each fuzz/corpus/<harness>/ becomes the
# smallest set of its inputs and of those found in FOUND-ROOT/<harness>/ (when given) that has
# all their features, by the harness as it is now. Run it after a change of a harness's input
# format or after adding seeds; fuzz/campaign.sh runs it at its end. Review with git status.
#
#   fuzz/merge.sh [FOUND-ROOT] [harness...]
set -euo pipefail
cd "$(dirname "$0")/.."
source fuzz/harnesses.sh
found=${1:-}
shift || true
select_harnesses "$@"
bin=${FUZZ_BIN:-build-fuzz}

[[ -n ${FUZZ_BIN:-} ]] || build_fuzz >/dev/null
out=build-fuzz/merge
fresh_folder "$out"
mkdir -p "$out/logs"
for h in "${harnesses[@]}"; do
    mkdir -p "$out/$h"
    dirs=("fuzz/corpus/$h")
    [[ -n $found && -d $found/$h ]] && dirs+=("$found/$h")
    before=$(find "fuzz/corpus/$h" -type f | wc -l)
    "$bin/fuzz_$h" -merge=1 -max_len="${MAX_LEN[$h]}" -timeout=10 -rss_limit_mb=2048 "$out/$h" "${dirs[@]}" \
        >"$out/logs/$h.log" 2>&1
    find "fuzz/corpus/$h" -type f -delete
    cp "$out/$h"/* "fuzz/corpus/$h/"
    echo "$h: $before kept inputs${found:+ and $(find "$found/$h" -type f 2>/dev/null | wc -l) found} -> $(find "fuzz/corpus/$h" -type f | wc -l)"
done
rm -rf "$TMPDIR"
