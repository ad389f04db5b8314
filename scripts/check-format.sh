#!/usr/bin/env bash
# Fails when a C++ source under src/, tests/, assets/ or bench/ differs from what the repository's
# .clang-format (clang-format 14, installed by install-deps.sh) makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' files < <(find src tests assets bench -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
clang-format --dry-run --Werror "${files[@]}"
echo "check-format.sh: ${#files[@]} files follow .clang-format"
