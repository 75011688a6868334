#!/usr/bin/env bash
# Sets up, builds both configurations and runs every test in each.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --with-sanitizers
# Layout of the sources as .clang-format has it.
scripts/check_format.sh
jobs=$(nproc)
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   ctest --output-on-failure -j "$jobs")
