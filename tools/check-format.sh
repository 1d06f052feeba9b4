#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails, naming the files, when clang-format (the one tools/install-deps.sh installs) would change
# any C++ file of the tree. `make format` formats them.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
drift=()
for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || drift+=("$f")
done
if [ ${#drift[@]} -gt 0 ]; then
    printf 'not formatted: %s\n' "${drift[@]}"
    echo "run 'make format'" >&2
    exit 1
fi
echo "all ${#files[@]} C++ files are formatted"
