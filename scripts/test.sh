#!/usr/bin/env bash
# Builds everything and runs every test. With --sanitize the build uses the address and
# undefined-behaviour sanitizers (in build-sanitize/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
dir=build
flags=()
if [[ "${1:-}" == "--sanitize" ]]; then
  dir=build-sanitize
  flags=(-DQM_SANITIZE=ON)
fi
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "${flags[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
# The worked cases kept beside the project, when they are there.
golden=../shared/golden/check.py
if [[ -f $golden ]]; then
  python3 "$golden" "$dir/quelmora"
else
  echo "worked cases: $golden is not here; skipped"
fi
