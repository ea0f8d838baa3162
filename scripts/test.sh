#!/usr/bin/env bash
# Builds the package with the address and undefined-behaviour sanitizers and runs every test:
# a short fuzzing run of every reader of outside data, then the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV6_SANITIZE=ON -DKV6_BENCH=ON -DKV6_TESTS=ON >/dev/null
cmake --build build-test -j"$(nproc)"
bash fuzz/run.sh "${KV6_FUZZ_SECONDS:-10}"
cd build-test
ctest --output-on-failure -j"$(nproc)" --timeout 600
