#!/usr/bin/env bash
# Installs what the build needs (Debian 12), then builds and runs the whole test suite twice:
# once plain and once under AddressSanitizer and UndefinedBehaviorSanitizer; after the plain build the
# portability gate checks that everything above the platform layer would compile on macOS.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

jobs=$(nproc)
for preset in default asan; do
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
    if [ "$preset" = default ]; then
        scripts/portability-gate.sh --jobs "$jobs"
    fi
done

# The fuzz target (clang, libFuzzer) is built and run briefly, so that it cannot break unseen.
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs" --target library_fuzzer
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
build/fuzz/fuzz/library_fuzzer -dict=fuzz/library.dict -max_total_time=20 "$scratch" fuzz/corpus/library
