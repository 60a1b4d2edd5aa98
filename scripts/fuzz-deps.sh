#!/usr/bin/env bash
# Makes sure that clang++ can build libFuzzer harnesses (fuzz/): the compiler and its fuzzer and
# sanitizer runtimes. Nothing to do when a test harness already links; otherwise installs the
# Debian packages that provide them (clang, libclang-rt-dev).
set -euo pipefail

probe() {
    local dir
    dir=$(mktemp -d "${TMPDIR:-/tmp}/qm-fuzz-probe-XXXXXX")
    printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
        'extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }' >"$dir/probe.cpp"
    local ok=0
    clang++ -fsanitize=fuzzer,address,undefined "$dir/probe.cpp" -o "$dir/probe" >/dev/null 2>&1 || ok=1
    rm -rf "$dir"
    return $ok
}

if command -v clang++ >/dev/null 2>&1 && probe; then
    exit 0
fi

echo "== installing clang and its fuzzer runtime (clang, libclang-rt-dev)"
"$(dirname "$0")/apt-install.sh" clang libclang-rt-dev

if ! probe; then
    echo "fuzz-deps: clang++ -fsanitize=fuzzer still does not link" >&2
    exit 1
fi
