#!/usr/bin/env bash
# Builds quelmora and qmtool and runs the example analysis examples/TANK1.QIN with the shipped
# compound database in a fresh folder, build/example/TANK1: qmtool prep makes the keyword-block
# input and the run-name file, runs quelmora and lists the files it wrote. Then the summary of
# the report (composition, dry-pollutant properties, constant properties of the compounds) and
# where the whole report is. The folder is made anew on each run and removed when the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target quelmora qmtool
run=$top/build/example/TANK1
rm -rf "$run"
mkdir -p "$run"
trap 'rm -rf "$run"' ERR
cd "$run"
echo "== qmtool prep examples/TANK1.QIN --run   (in $run)"
env -u QUELMORA_DB "$top/build/bin/qmtool" prep "$top/examples/TANK1.QIN" --run
echo
echo "== summary of the report"
sed -n '/QUELMORA OUTPUT DATA/,/Temperature-dependent properties/p' TANK1.QMR | sed '$d' | tr -d '\r' | sed '/^ *[-=]*$/d'
echo
echo "== the whole report: $run/TANK1.QMR"
