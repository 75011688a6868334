#!/usr/bin/env bash
# Checks that every C++ source and header is laid out as .clang-format says;
# prints each place that is not and fails if any is.  In a git checkout the
# tracked files are checked, elsewhere (an unpacked archive) every one found.
# To lay the tree out: git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h'
else
    find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 clang-format --dry-run --Werror
