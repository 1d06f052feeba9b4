#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The snapshot tool given a file it cannot write: one line on stderr naming the file and the
# reason, and a status that is not 0.
set -euo pipefail
build=$1
tools=$(cd "$(dirname "$0")/.." && pwd)
. "$tools/runtime-dir.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"; remove_private_runtime_dir' EXIT
ensure_runtime_dir
# A plain file where a folder should be: unwritable even for root.
touch "$work/file"
# A folder with the name the picture would have.
mkdir "$work/folder.png"

# OUT|the reason the line must give
cases=(
    "$work/file/wavegrid.png|Not a directory"
    "$work/file/wavegrid.pdf|Not a directory"
    "$work/missing/wavegrid.png|No such file or directory"
    "$work/folder.png|Is a directory"
)
failed=0
for c in "${cases[@]}"; do
    out=${c%%|*}
    reason=${c#*|}
    status=0
    err=$("$build/bin/snapshot" wavegrid "$out" --frames 3 2>&1 >/dev/null) || status=$?
    expected="snapshot: cannot write $out: $reason"
    if [ "$status" -eq 0 ]; then
        echo "$out: exit status 0" >&2; failed=1
    elif [ "$err" != "$expected" ]; then
        printf '%s: expected the one line\n  %s\nbut stderr was\n%s\n' "$out" "$expected" "$err" >&2
        failed=1
    else
        echo "$out: status $status, \"$err\""
    fi
done
exit "$failed"
