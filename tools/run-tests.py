#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Every stage of `make test`, each one's output kept in a log under BUILD/logs/.

The stages: the build; every ctest test on a private Xvfb; the sanitizer stage
(tools/sanitize.sh); a short fuzzing run (tools/fuzz.sh). One line says when each starts. At
the end the output of whatever failed is printed in full (a failed test's output, a failed
build step, a fuzz target's report), then one summary line a stage. Exits 1 when any stage
failed. A failed build stops the run; a failed test stage does not stop the later ones.

    tools/run-tests.py BUILD [FUZZ-SECONDS]
"""
import dataclasses
import os
import pathlib
import re
import subprocess
import sys
import time

TOOLS = pathlib.Path(__file__).resolve().parent
DEFAULT_FUZZ_SECONDS = 15

# ninja's progress line, "[12/164] Building CXX object ...".
NINJA_STEP = re.compile(r"^\[(\d+)/(\d+)\] ", re.MULTILINE)
NINJA_FAILED = re.compile(r"^FAILED: (.*?) *$", re.MULTILINE)
NINJA_STOPPED = "ninja: build stopped"
# ctest's line for a finished test: " 3/7 Test #2: name ....   ***Failed    0.00 sec".
CTEST_RESULT = re.compile(r"^\s*\d+/\d+ Test\s+#\d+: (.+?) \.{3,}\s*(?:\*\*\*)?(.+?)\s+[\d.]+ sec$")
CTEST_START = re.compile(r"^\s+Start\s+\d+: ")
CTEST_TOTALS = re.compile(r"^\d+% tests passed, (\d+) tests? failed out of (\d+)$")
# A test in the lists after the totals: "\t  2 - name (Failed)".
CTEST_LISTED = re.compile(r"^\t\s*\d+ - (.+) \((.+)\)$")
FUZZ_PASSED = re.compile(r"^fuzz: (\S+): (\S+) inputs in (\d+) s, no failure$")
FUZZ_FAILED = re.compile(r"^fuzz: (\S+) FAILED\b")


@dataclasses.dataclass
class Build:
    """What ninja did: steps run of the steps it had, and the failed steps with their output."""
    steps: int = 0
    total: int = 0
    failed: list = dataclasses.field(default_factory=list)   # the outputs ninja could not make
    failure: str = ""

    def describe(self):
        if self.failure:
            return f"build FAILED at step {self.steps} of {self.total}: " + ", ".join(self.failed)
        return f"{self.total} steps built" if self.total else "up to date"


@dataclasses.dataclass
class Tests:
    """One ctest run: its totals, what failed or was skipped, and each failure's output."""
    total: int = 0
    failed: list = dataclasses.field(default_factory=list)    # (name, reason)
    skipped: list = dataclasses.field(default_factory=list)   # names
    outputs: dict = dataclasses.field(default_factory=dict)   # name -> output

    @property
    def passed(self):
        return self.total - len(self.failed) - len(self.skipped)

    def describe(self):
        text = f"{self.passed} passed, {len(self.failed)} failed"
        if self.failed:
            text += ": " + ", ".join(f"{name} ({reason})" for name, reason in self.failed)
        if self.skipped:
            text += f"; {len(self.skipped)} skipped: " + ", ".join(self.skipped)
        return text


@dataclasses.dataclass
class Fuzzing:
    """One fuzz.sh run: inputs each target ran, and the targets that failed with their report."""
    inputs: dict = dataclasses.field(default_factory=dict)    # target -> count
    seconds: int = 0
    failed: dict = dataclasses.field(default_factory=dict)    # target -> report

    def describe(self):
        targets = len(self.inputs) + len(self.failed)
        count = sum(self.inputs.values())
        text = f"{targets} targets, {count:,} inputs"
        if self.seconds:
            text += f" in {self.seconds} s each"
        if self.failed:
            return text + f", {len(self.failed)} FAILED: " + ", ".join(self.failed)
        return text + ", no failure"


def parse_build(log):
    """ninja's part of a log; the failure is everything from the first failed step to the end."""
    build = Build()
    steps = NINJA_STEP.findall(log)
    if steps:
        build.steps, build.total = int(steps[-1][0]), int(steps[-1][1])
    build.failed = NINJA_FAILED.findall(log)
    first = NINJA_FAILED.search(log)
    if first:
        end = log.find(NINJA_STOPPED, first.start())
        build.failure = log[first.start():end if end >= 0 else len(log)].rstrip()
    return build


def parse_ctest(log):
    """ctest's output with --output-on-failure; None when it reported no totals."""
    tests = Tests()
    found = False
    section = None
    current = None       # the failed test whose output the following lines are
    lines = []
    for line in log.splitlines():
        result = CTEST_RESULT.match(line)
        totals = CTEST_TOTALS.match(line)
        if result or totals or CTEST_START.match(line):
            if current is not None:
                tests.outputs[current] = "\n".join(lines).strip("\n")
            current, lines = None, []
        if result:
            if result.group(2) != "Passed":
                current = result.group(1)
            continue
        if totals:
            found = True
            tests.total = int(totals.group(2))
            continue
        if current is not None:
            lines.append(line)
            continue
        if line.startswith("The following tests did not run:"):
            section = "skipped"
        elif line.startswith("The following tests FAILED:"):
            section = "failed"
        elif section and CTEST_LISTED.match(line):
            name, reason = CTEST_LISTED.match(line).groups()
            if section == "failed":
                tests.failed.append((name, reason))
            else:
                tests.skipped.append(name)
        else:
            section = None
    if current is not None:
        tests.outputs[current] = "\n".join(lines).strip("\n")
    return tests if found else None


def parse_fuzz(log):
    """fuzz.sh's result lines; a failed target's report is the lines after its FAILED line."""
    fuzzing = Fuzzing()
    current = None
    for line in log.splitlines():
        passed = FUZZ_PASSED.match(line)
        failed = FUZZ_FAILED.match(line)
        if passed or failed:
            current = None
        if passed:
            target, count, seconds = passed.groups()
            fuzzing.inputs[target] = int(count) if count.isdigit() else 0
            fuzzing.seconds = int(seconds)
        elif failed:
            current = failed.group(1)
            fuzzing.failed[current] = line
        elif current is not None:
            fuzzing.failed[current] += "\n" + line
    return fuzzing


@dataclasses.dataclass
class Outcome:
    """A stage as the summary tells it; ok is None for a stage that did not run."""
    name: str
    ok: object
    summary: str
    details: list = dataclasses.field(default_factory=list)   # (title, text) printed in full
    seconds: float = 0.0


def judge_tests(name, status, log, build_first):
    """A stage that may build with ninja and then runs ctest (the tests, the sanitizer stage)."""
    build = parse_build(log)
    tests = parse_ctest(log)
    parts = []
    if build_first and build.total:
        parts.append(f"{build.total} build steps")
    if build.failure:
        return Outcome(name, False, build.describe(), [("the failed build step", build.failure)])
    if tests is None:
        return Outcome(name, False, f"FAILED before ctest reported (exit status {status})",
                       [(f"the {name} log", log.rstrip())])
    details = [(f"{test} ({reason})", tests.outputs.get(test) or "(no output)")
               for test, reason in tests.failed]
    ok = status == 0 and not tests.failed
    summary = tests.describe()
    if status != 0 and not tests.failed:
        summary += f"; ctest ended with status {status}"
        details.append((f"the {name} log", log.rstrip()))
    return Outcome(name, ok, "; ".join(parts + [summary]) if parts else summary, details)


def judge_build(status, log):
    build = parse_build(log)
    if status == 0:
        return Outcome("build", True, build.describe())
    if build.failure:
        return Outcome("build", False, build.describe(), [("the failed build step", build.failure)])
    return Outcome("build", False, f"FAILED (exit status {status})", [("the build log", log.rstrip())])


def judge_fuzz(status, log):
    fuzzing = parse_fuzz(log)
    build = parse_build(log)
    if build.failure:
        return Outcome("fuzzing", False, build.describe(), [("the failed build step", build.failure)])
    details = [(f"fuzz target {target}", report) for target, report in fuzzing.failed.items()]
    if status != 0 and not fuzzing.failed:
        return Outcome("fuzzing", False, f"FAILED (exit status {status})",
                       [("the fuzzing log", log.rstrip())])
    if not fuzzing.inputs and not fuzzing.failed:
        return Outcome("fuzzing", False, "no fuzz target reported", [("the fuzzing log", log.rstrip())])
    return Outcome("fuzzing", status == 0, fuzzing.describe(), details)


def run(command, log_path, env=None):
    """Runs a command with its output into the log; returns its exit status and the log."""
    with open(log_path, "w", encoding="utf-8") as log:
        status = subprocess.run(command, stdout=log, stderr=subprocess.STDOUT, env=env,
                                check=False).returncode
    return status, log_path.read_text(encoding="utf-8", errors="replace")


def duration(seconds):
    minutes, rest = divmod(round(seconds), 60)
    return f"{minutes} min {rest:02d} s" if minutes else f"{rest} s"


def main(argv):
    if len(argv) not in (2, 3) or (len(argv) == 3 and not argv[2].isdigit()):
        print("usage: run-tests.py BUILD [FUZZ-SECONDS]", file=sys.stderr)
        return 2
    build = argv[1]
    fuzz_seconds = argv[2] if len(argv) == 3 else str(DEFAULT_FUZZ_SECONDS)
    jobs = os.environ.get("JOBS") or str(os.cpu_count() or 1)
    logs = pathlib.Path(build) / "logs"
    logs.mkdir(parents=True, exist_ok=True)
    env = dict(os.environ, JOBS=jobs)

    stages = [
        ("build", "build.log", ["cmake", "--build", build, "-j", jobs],
         lambda status, log: judge_build(status, log)),
        ("tests", "tests.log",
         [str(TOOLS / "with-xvfb.sh"), "ctest", "--test-dir", build, "--output-on-failure",
          "-j", jobs],
         lambda status, log: judge_tests("tests", status, log, build_first=False)),
        ("sanitizers", "sanitize.log", [str(TOOLS / "sanitize.sh"), build + "-asan"],
         lambda status, log: judge_tests("sanitizers", status, log, build_first=True)),
        ("fuzzing", "fuzz.log", [str(TOOLS / "fuzz.sh"), fuzz_seconds, build + "-fuzz"],
         lambda status, log: judge_fuzz(status, log)),
    ]
    outcomes = []
    for name, log_name, command, judge in stages:
        log_path = logs / log_name
        if outcomes and not outcomes[0].ok:
            outcomes.append(Outcome(name, None, "not run: the build failed"))
            continue
        print(f"{name}: running (log: {log_path})", flush=True)
        started = time.monotonic()
        status, log = run(command, log_path, env)
        outcome = judge(status, log)
        outcome.seconds = time.monotonic() - started
        outcomes.append(outcome)

    for outcome in outcomes:
        for title, text in outcome.details:
            print(f"\n===== {outcome.name}: {title} =====")
            print(text)
    print("\nmake test:")
    width = max(len(o.name) for o in outcomes)
    for outcome in outcomes:
        took = f" ({duration(outcome.seconds)})" if outcome.seconds else ""
        print(f"  {outcome.name:<{width}}  {outcome.summary}{took}")
    failed = [o.name for o in outcomes if o.ok is False]
    skipped = [o.name for o in outcomes if o.ok is None]
    print(f"  logs in {logs}/: " + ", ".join(name for _, name, _, _ in stages))
    if failed:
        print("make test: FAILED (" + ", ".join(failed) + ")" +
              ("; not run: " + ", ".join(skipped) if skipped else ""))
        return 1
    print("make test: every stage passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
