#!/usr/bin/env bash
# Builds quelmora and runs the example analysis of examples/tank1 in a fresh folder, then lists
# the files the run wrote and shows the start of its report.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target quelmora
run=$(mktemp -d "${TMPDIR:-/tmp}/quelmora-example-XXXXXX")
cp examples/tank1/* "$run/"
echo "== running quelmora in $run"
(cd "$run" && "$OLDPWD/build/quelmora")
echo "== files in $run"
ls -l "$run"
echo "== start of the report $run/TANK1.QMR"
head -n 60 "$run/TANK1.QMR"
