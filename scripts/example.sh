#!/usr/bin/env bash
# Builds quelmora and qmtool and runs the example analysis examples/TANK1.QIN in a fresh folder
# with the shipped compound database: qmtool prep makes the keyword-block input and the
# run-name file, runs quelmora and lists the files it wrote; the start of the report follows.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target quelmora qmtool
run=$(mktemp -d "${TMPDIR:-/tmp}/quelmora-example-XXXXXX")
cd "$run"
echo "== qmtool prep $top/examples/TANK1.QIN --run   (in $run)"
"$top/build/tools/qmtool/qmtool" prep "$top/examples/TANK1.QIN" --run
echo "== start of the report $run/TANK1.QMR"
head -n 60 TANK1.QMR
