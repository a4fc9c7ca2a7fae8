#!/usr/bin/env bash
# Fails when a C++ file of the repository is not laid out as .clang-format says, naming it.
# Usage: cxx_format.sh <source root>
set -euo pipefail
cd "$1"
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 1; }
git ls-files -z -- '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run --Werror
