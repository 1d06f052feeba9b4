#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's copy of a program equals the program: the code block after the comment naming a
# file must be that file, line for line.
# Usage: readme-example.sh README FILE-AS-NAMED-IN-THE-README ROOT
set -euo pipefail
readme=$1
name=$2
root=$3
block=$(awk -v marker="<!-- $name -->" '
    $0 == marker { found = 1; next }
    found == 1 && /^```/ { found = 2; next }
    found == 2 && /^```$/ { exit }
    found == 2 { print }' "$readme")
[ -n "$block" ] || { echo "$readme: no code block after <!-- $name -->" >&2; exit 1; }
if ! diff -u --label "$name" --label "$readme" "$root/$name" <(printf '%s\n' "$block"); then
    echo "$readme: its copy of $name differs from the file" >&2
    exit 1
fi
