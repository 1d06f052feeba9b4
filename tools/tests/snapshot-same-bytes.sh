#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A snapshot of a chosen view is the same file, byte for byte, made with a display (a private
# Xvfb, QT_QPA_PLATFORM=xcb asked for) and without one, and with no GPU device: the picture is
# drawn on the processor off screen, and the PNG carries nothing that varies (no time, gamma or
# text chunk). Where /dev/dri exists, the run without a display has it hidden.
set -euo pipefail
build=$1
tools=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../runtime-dir.sh
. "$tools/runtime-dir.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"; remove_private_runtime_dir' EXIT
ensure_runtime_dir
snapshot=$build/bin/snapshot

# Runs a command with /dev/dri hidden under an empty folder where there is one to hide (in a
# mount namespace of its own, as root or as a user namespace's root).
without_gpu() {
    if [ ! -e /dev/dri ]; then
        "$@"
        return
    fi
    local unshare=(unshare --mount)
    [ "$(id -u)" -eq 0 ] || unshare=(unshare --user --map-root-user --mount)
    if ! "${unshare[@]}" true 2>/dev/null; then
        echo "note: /dev/dri cannot be hidden here (no mount namespace); it stays" >&2
        "$@"
        return
    fi
    "${unshare[@]}" sh -c 'mount -t tmpfs none /dev/dri && exec "$@"' sh "$@"
}

# The chunks of a PNG, by type, in order.
chunks() {
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
at, names = 8, []
while at < len(data):
    length, = struct.unpack(">I", data[at:at + 4])
    names.append(data[at + 4:at + 8].decode("ascii"))
    at += 12 + length
print(" ".join(n for i, n in enumerate(names) if n != "IDAT" or names[i - 1] != "IDAT"))
PY
}

cases=(
    "wavegrid --view 30,-20,0"
    "wavegrid --view 30,-20,0 --frames 7 --bounding-box --axes --coordinates"
    "boxview --view -15,35,10"
    "wavegrid --view 30,-20,0 --hidden-lines --depth-cue"
    "wavegrid --view 30,-20,0 --hidden-lines --depth-cue=0.2 --bounding-box --axes"
)
n=0
for c in "${cases[@]}"; do
    read -r program options <<<"$c"
    n=$((n + 1))
    # shellcheck disable=SC2086  # the options are words
    QT_QPA_PLATFORM=xcb "$tools/with-xvfb.sh" "$snapshot" "$program" "$work/display-$n.png" $options
    # shellcheck disable=SC2086
    without_gpu env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        "$snapshot" "$program" "$work/none-$n.png" $options
    cmp "$work/display-$n.png" "$work/none-$n.png" ||
        { echo "$c: the PNG with a display differs from the one without" >&2; exit 1; }
    found=$(chunks "$work/none-$n.png")
    [ "$found" = "IHDR pHYs IDAT IEND" ] ||
        { echo "$c: the PNG holds the chunks $found" >&2; exit 1; }
    echo "$c: the same $(stat -c %s "$work/none-$n.png") bytes with and without a display"
done
