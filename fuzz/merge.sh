#!/usr/bin/env bash
# Minimises the kept corpora with libFuzzer's -merge=1: each fuzz/corpus/<harness>/ becomes the
# smallest set of its inputs and of those found in FOUND-ROOT/<harness>/ (when given) that has
# all their features, by the harness as it is now. Run it after a change of a harness's input
# format or after adding seeds; fuzz/campaign.sh runs it at its end. Review with git status.
#
#   fuzz/merge.sh [FOUND-ROOT] [harness...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source fuzz/harnesses.sh
found=${1:-}
shift || true
harnesses=("$@")
[[ ${#harnesses[@]} -gt 0 ]] || harnesses=("${HARNESSES[@]}")
bin=${FUZZ_BIN:-build-fuzz}

if [[ -z ${FUZZ_BIN:-} ]]; then
    scripts/fuzz-deps.sh
    cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    cmake --build build-fuzz -j"$(nproc)" >/dev/null
fi
out=build-fuzz/merge
rm -rf "$out"
mkdir -p "$out/logs"
export TMPDIR=$root/$out/tmp
mkdir -p "$TMPDIR"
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
