#!/usr/bin/env bash
# The real-browser test of the page that `qmtool view` writes: Debian's chromium, driven by
# playwright-core, opens the pages of three analyses made here (the example analysis with a
# database that carries validity ranges and an index, an HF analysis whose title is markup, and
# ten compounds on a grid of 0.01 C, 573,000 rows) and checks them (view.test.mjs). It prints
# each page's size and the time the page took to draw, and leaves the pages and screenshots in
# BUILD_DIR/browser-test/, outside the repository.
#
#   tests/browser/run.sh [BUILD_DIR]        default: build (made by scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=$(realpath "${1:-build}")
qmtool=$build/bin/qmtool
[[ -x $qmtool ]] || { echo "no $qmtool: build first (scripts/test.sh)" >&2; exit 2; }

scripts/browser-deps.sh

work=$build/browser-test
rm -rf "$work"
mkdir -p "$work/db" "$work/screenshots"
# The shipped database with the test's own validity ranges in place of its own, and an index
# beside it.
{ cat tests/browser/validity-ranges.txt; grep -av '^DRY_AIR     RANGE ' data/QUELMORA.QMD; } >"$work/db/QUELMORA.QMD"
cp tests/browser/compounds.tsv "$work/db/"

analysis() {
    local name=$1 input=$2 db=$3
    mkdir -p "$work/$name"
    (cd "$work/$name" && "$qmtool" prep "$input" --db "$db" --run >prep.log && "$qmtool" view)
}
analysis typical "$root/examples/TANK1.QIN" "$work/db/QUELMORA.QMD"
analysis hf "$root/tests/browser/HFLEAK.QIN" "$root/data/QUELMORA.QMD"
analysis fine "$root/tests/browser/FINE.QIN" "$work/db/QUELMORA.QMD"

QM_PAGES=$work QM_CHROMIUM=$(command -v chromium) node --test tests/browser/view.test.mjs
