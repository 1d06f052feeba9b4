#!/usr/bin/env bash
# Starts one of the programs from the build directory.
set -euo pipefail
build=$1
program=$2
binary="$build/bin/$program"
if [ ! -x "$binary" ]; then
    echo "$program is not built yet: this checkout has no $program program." >&2
    exit 1
fi
exec "$binary"
