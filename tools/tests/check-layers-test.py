#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The layering check's circle rule on small trees of its own: a circle between two units fails,
files of a unit folder may reach each other, and that folder as a whole may not be in a circle
with any other unit. Exits 1 on the first case the check gets wrong."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().parent.parent / "check-layers.py"
WINDOW = "sceneview/platform/window"
NATIVE = WINDOW + "/native"

# (what the case shows, {file: [headers it includes]}, whether the check must fail)
CASES = [
    ("two units including each other",
     {f"{WINDOW}/a.h": [], f"{WINDOW}/a.cpp": [f"{WINDOW}/b.h"],
      f"{WINDOW}/b.h": [], f"{WINDOW}/b.cpp": [f"{WINDOW}/a.h"]}, True),
    ("a circle round three units",
     {f"{WINDOW}/a.cpp": [f"{WINDOW}/b.h"], f"{WINDOW}/b.h": [f"{WINDOW}/c.h"],
      f"{WINDOW}/c.h": [f"{WINDOW}/a.h"], f"{WINDOW}/a.h": []}, True),
    ("files of the unit folder reaching each other",
     {f"{NATIVE}/x.h": [f"{NATIVE}/y.h"], f"{NATIVE}/x.cpp": [f"{NATIVE}/x.h"],
      f"{NATIVE}/y.h": [], f"{NATIVE}/y.cpp": [f"{NATIVE}/x.h"],
      f"{WINDOW}/a.cpp": [f"{NATIVE}/x.h"]}, False),
    ("the unit folder and another unit including each other",
     {f"{NATIVE}/x.h": [], f"{NATIVE}/x.cpp": [f"{WINDOW}/a.h"],
      f"{WINDOW}/a.h": [], f"{WINDOW}/a.cpp": [f"{NATIVE}/x.h"]}, True),
    ("a circle that enters the unit folder by one file and leaves it by another",
     {f"{NATIVE}/x.h": [], f"{NATIVE}/y.h": [], f"{NATIVE}/y.cpp": [f"{WINDOW}/a.h"],
      f"{WINDOW}/a.h": [], f"{WINDOW}/a.cpp": [f"{NATIVE}/x.h"]}, True),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for name, includes in files.items():
            path = pathlib.Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text("".join(f"#include <{inc}>\n" for inc in includes), encoding="utf-8")
        return subprocess.run([sys.executable, str(CHECK), root], capture_output=True, text=True)


def main():
    wrong = 0
    for what, files, must_fail in CASES:
        result = run(files)
        failed = result.returncode != 0
        circle = "include circle" in result.stdout
        if failed != must_fail or circle != must_fail:
            wrong += 1
            expected = "a circle reported" if must_fail else "no breach"
            print(f"{what}: expected {expected}, got status {result.returncode}:\n{result.stdout}")
    if wrong:
        return 1
    print(f"the circle rule holds in {len(CASES)} cases")
    return 0


if __name__ == "__main__":
    sys.exit(main())
