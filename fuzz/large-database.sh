#!/usr/bin/env bash
# Peak memory and time of a run over a database of hundreds of megabytes against the same run
# over a small database (the typical analysis of tests/cases/typical-run): the scan is one streaming pass, so the peak memory must not
# grow with the file. Prints figures; asserts nothing.
#
#   fuzz/large-database.sh [quelmora binary] [megabytes]     (default build/quelmora, 300)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build/quelmora}")
mb=${2:-300}
[[ -x $bin ]] || { echo "no program at $bin (build it first)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qm-large-db-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The typical analysis, once with its own database and once with $mb MB of compounds it does
# not need in front of it.
mkdir -p "$work/small" "$work/large"
cp tests/cases/typical-run/input/* "$work/small/"
cp tests/cases/typical-run/input/* "$work/large/"
python3 - "$work/large/QUELMORA.QMD" "$mb" <<'EOF'
import sys
path, mb = sys.argv[1], int(sys.argv[2])
own = open(path, "rb").read()
values = "".join(("%13.5E" % 1.5) * (5 if r < 10 else 2) + "\r\n" for r in range(11))
with open(path, "wb") as out:
    written, k = 0, 0
    while written < mb * 1000 * 1000:
        group = ("FILL%08d    \r\n 1\r\n" % k + values).encode()
        out.write(group)
        written += len(group)
        k += 1
    out.write(own)
EOF

measure() {
    local dir=$1
    (cd "$dir" && /usr/bin/time -f "%M %e" -o ../time.txt "$bin" </dev/null >../console.txt 2>&1) || true
    read -r peak secs <"$work/time.txt"
    local size
    size=$(stat -c %s "$dir/QUELMORA.QMD")
    printf '%-6s database %11d bytes   peak memory %7d KiB   %6.2f s   %s\n' "$(basename "$dir")" "$size" "$peak" \
        "$secs" "$(tail -n 1 "$work/console.txt" | tr -d '\r')"
}

measure "$work/small"
measure "$work/large"
