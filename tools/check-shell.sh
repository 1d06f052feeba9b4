#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs shellcheck over every shell script of the tree (a .sh file, or one whose first line starts
# a shell), following the files they source, and fails printing every finding.
# Usage: tools/check-shell.sh [source-dir]
set -euo pipefail
cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}"

if ! command -v shellcheck >/dev/null; then
    echo "check-shell: shellcheck is missing (tools/install-deps.sh installs it)" >&2
    exit 1
fi

scripts=()
while IFS= read -r f; do
    [ -f "$f" ] || continue
    case "$f" in
        *.sh) scripts+=("$f") ;;
        *) if head -c 128 "$f" | head -n 1 | grep -qaE '^#!.*[/ ](ba|da)?sh( |$)'; then
               scripts+=("$f")
           fi ;;
    esac
done < <(git ls-files)
if [ ${#scripts[@]} -eq 0 ]; then
    echo "check-shell: no shell scripts found" >&2
    exit 1
fi

# A script sources its neighbours by their path from its own folder.
shellcheck --external-sources --source-path=SCRIPTDIR "${scripts[@]}"
echo "check-shell: ${#scripts[@]} scripts, no findings"
