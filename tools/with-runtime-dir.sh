#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command with a private XDG_RUNTIME_DIR when there is none (see runtime-dir.sh), so the
# Qt programs it starts do not warn about it.
#
#   tools/with-runtime-dir.sh COMMAND [ARGS...]
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: with-runtime-dir.sh COMMAND [ARGS...]" >&2; exit 2; }
. "$(dirname "${BASH_SOURCE[0]}")/runtime-dir.sh"
trap remove_private_runtime_dir EXIT
ensure_runtime_dir
"$@"
