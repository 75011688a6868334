#!/usr/bin/env bash
# Checks that every C++ source and header the repository tracks is laid out
# as .clang-format says; prints each place that is not and fails if any is.
# To lay the tree out: git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
