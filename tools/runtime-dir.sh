# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts that start Qt programs. Without XDG_RUNTIME_DIR Qt warns and falls back
# to a folder of its own in /tmp, so such a run gets a private one (mode 0700, which Qt demands)
# that remove_private_runtime_dir takes away again. A runtime folder the user has is left alone.

private_runtime_dir=""

ensure_runtime_dir() {
    [ -n "${XDG_RUNTIME_DIR:-}" ] && return 0
    private_runtime_dir=$(mktemp -d "${TMPDIR:-/tmp}/runtime-XXXXXX")
    chmod 0700 "$private_runtime_dir"
    export XDG_RUNTIME_DIR=$private_runtime_dir
}

remove_private_runtime_dir() {
    if [ -n "$private_runtime_dir" ]; then rm -rf "$private_runtime_dir"; fi
    private_runtime_dir=""
}
