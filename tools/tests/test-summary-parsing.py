#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How tools/run-tests.py reads the logs of its stages: real ctest, ninja and fuzz.sh output,
with passes, failures of every kind ctest knows, skips, and test output that looks like ctest's
own lines."""
import importlib.util
import pathlib
import unittest

RUNNER = pathlib.Path(__file__).resolve().parent.parent / "run-tests.py"
spec = importlib.util.spec_from_file_location("run_tests", RUNNER)
run_tests = importlib.util.module_from_spec(spec)
spec.loader.exec_module(run_tests)

# ctest 3.25 with -j 4 --output-on-failure over a sample project: a pass, a failure whose output
# holds a line like ctest's "Start", a skip (SKIP_RETURN_CODE), a timeout, a missing program and
# a crash.
CTEST_FAILURES = """Internal ctest changing into directory: /src/sample/b
Test project /src/sample/b
    Start 1: drawing.Octants/LinePixelsTest.SetsStartPixelNotEndPixel/shallow
    Start 2: window_is_shown
    Start 3: snapshot_under_locale
    Start 4: slow_one
1/7 Test #1: drawing.Octants/LinePixelsTest.SetsStartPixelNotEndPixel/shallow ...   Passed    0.00 sec
    Start 5: missing_program
Could not find executable /nonexistent/program
Looked in the following places:
/nonexistent/program
/nonexistent/program
/nonexistent/Release/program
/nonexistent/Release/program
/nonexistent/Debug/program
/nonexistent/Debug/program
/nonexistent/MinSizeRel/program
/nonexistent/MinSizeRel/program
/nonexistent/RelWithDebInfo/program
/nonexistent/RelWithDebInfo/program
/nonexistent/Deployment/program
/nonexistent/Deployment/program
/nonexistent/Development/program
/nonexistent/Development/program
nonexistent/program
nonexistent/program
nonexistent/Release/program
nonexistent/Release/program
nonexistent/Debug/program
nonexistent/Debug/program
nonexistent/MinSizeRel/program
nonexistent/MinSizeRel/program
nonexistent/RelWithDebInfo/program
nonexistent/RelWithDebInfo/program
nonexistent/Deployment/program
nonexistent/Deployment/program
nonexistent/Development/program
nonexistent/Development/program
Unable to find executable: /nonexistent/program
2/7 Test #5: missing_program ....................................................***Not Run   0.00 sec
    Start 6: random_input.boxview
3/7 Test #2: window_is_shown ....................................................***Failed    0.00 sec
Start  9: not a real start line
expected 3, got 4
[  FAILED  ] Window.IsShown

    Start 7: crashes
4/7 Test #3: snapshot_under_locale ..............................................***Skipped   0.01 sec
5/7 Test #7: crashes ............................................................***Exception: SegFault  0.00 sec
about to crash

6/7 Test #6: random_input.boxview ...............................................   Passed    0.50 sec
7/7 Test #4: slow_one ...........................................................***Timeout   1.00 sec
waiting


43% tests passed, 4 tests failed out of 7

Total Test time (real) =   1.01 sec

The following tests did not run:
	  3 - snapshot_under_locale (Skipped)

The following tests FAILED:
	  2 - window_is_shown (Failed)
	  4 - slow_one (Timeout)
	  5 - missing_program (Not Run)
	  7 - crashes (SEGFAULT)
Errors while running CTest
"""

# The start and end of a whole passing run of this tree, names padded as ctest pads them.
CTEST_PASSED = """Test project /src/build
        Start   1: platform_layering
  1/493 Test   #3: drawing.ClampToIntTest.SaturatesAtTheIntRange ................................................................................................................................................................................................................................................................................................................................   Passed    0.01 sec
        Start 484: random_input.boxview
492/493 Test #484: random_input.boxview .........................................................................................................................................................................................................................................................................................................................................................   Passed   32.66 sec
        Start 485: random_input.wavegrid
493/493 Test #485: random_input.wavegrid ........................................................................................................................................................................................................................................................................................................................................................   Passed   32.20 sec

100% tests passed, 0 tests failed out of 493

Label Time Summary:
e2e         =  98.75 sec*proc (9 tests)
install     =   6.67 sec*proc (1 test)
lint        =   6.14 sec*proc (2 tests)
memcheck    =   9.28 sec*proc (2 tests)
soak        =  22.75 sec*proc (4 tests)
widget      =   2.57 sec*proc (90 tests)

Total Test time (real) =  94.16 sec
"""

# ninja through cmake --build -j 1, one step failing to compile.
NINJA_FAILED = """[1/4] Building CXX object CMakeFiles/good.dir/good.cpp.o
[2/4] Linking CXX executable good
[3/4] Building CXX object CMakeFiles/bad.dir/bad.cpp.o
FAILED: CMakeFiles/bad.dir/bad.cpp.o 
/usr/bin/c++    -MD -MT CMakeFiles/bad.dir/bad.cpp.o -MF CMakeFiles/bad.dir/bad.cpp.o.d -o CMakeFiles/bad.dir/bad.cpp.o -c /src/sample/bad.cpp
/src/sample/bad.cpp: In function ‘int main()’:
/src/sample/bad.cpp:2:12: error: ‘missing’ was not declared in this scope
    2 |     return missing;
      |            ^~~~~~~
ninja: build stopped: subcommand failed.
"""

# What tools/fuzz.sh prints after its build: one target passed, one failed with its report.
FUZZ_ONE_FAILED = """[1/2] Building CXX object fuzz/CMakeFiles/raster_fuzzer.dir/raster_fuzzer.cpp.o
[2/2] Linking CXX executable bin/raster_fuzzer
fuzz: overlay_fuzzer: 1234567 inputs in 15 s, no failure
fuzz: raster_fuzzer FAILED (exit status 1); inputs kept in /src/build-fuzz/fuzz-artifacts/raster_fuzzer/
==4242==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000011
    #0 0x55d0 in BlitMasked raster.cpp:120
SUMMARY: AddressSanitizer: heap-buffer-overflow raster.cpp:120 in BlitMasked
fuzz: scene_view_fuzzer: 89 inputs in 15 s, no failure
"""

FUZZ_PASSED = """fuzz: overlay_fuzzer: 1000 inputs in 15 s, no failure
fuzz: raster_fuzzer: 2000 inputs in 15 s, no failure
fuzz: scene_view_fuzzer: ? inputs in 15 s, no failure
"""


class CtestLog(unittest.TestCase):
    def test_failures_are_named_with_their_reason(self):
        tests = run_tests.parse_ctest(CTEST_FAILURES)
        self.assertEqual(tests.total, 7)
        self.assertEqual(tests.failed, [("window_is_shown", "Failed"), ("slow_one", "Timeout"),
                                        ("missing_program", "Not Run"), ("crashes", "SEGFAULT")])
        self.assertEqual(tests.skipped, ["snapshot_under_locale"])
        self.assertEqual(tests.passed, 2)

    def test_each_failure_keeps_its_whole_output(self):
        tests = run_tests.parse_ctest(CTEST_FAILURES)
        self.assertEqual(tests.outputs["window_is_shown"],
                         "Start  9: not a real start line\nexpected 3, got 4\n[  FAILED  ] Window.IsShown")
        self.assertEqual(tests.outputs["crashes"], "about to crash")
        self.assertEqual(tests.outputs["slow_one"], "waiting")

    def test_a_passing_run_with_padded_names(self):
        tests = run_tests.parse_ctest(CTEST_PASSED)
        self.assertEqual((tests.total, tests.passed, tests.failed, tests.skipped), (493, 493, [], []))
        self.assertEqual(tests.describe(), "493 passed, 0 failed")

    def test_no_totals_is_no_result(self):
        self.assertIsNone(run_tests.parse_ctest("with-xvfb: Xvfb failed to start: no screens found\n"))

    def test_the_summary_line_names_failures_and_skips(self):
        self.assertEqual(
            run_tests.parse_ctest(CTEST_FAILURES).describe(),
            "2 passed, 4 failed: window_is_shown (Failed), slow_one (Timeout), "
            "missing_program (Not Run), crashes (SEGFAULT); 1 skipped: snapshot_under_locale")

    def test_a_stage_prints_each_failure_in_full(self):
        outcome = run_tests.judge_tests("tests", 8, CTEST_FAILURES, build_first=False)
        self.assertFalse(outcome.ok)
        titles = [title for title, _ in outcome.details]
        self.assertEqual(titles, ["window_is_shown (Failed)", "slow_one (Timeout)",
                                  "missing_program (Not Run)", "crashes (SEGFAULT)"])
        self.assertIn("expected 3, got 4", outcome.details[0][1])
        self.assertEqual(outcome.details[2][1], "(no output)")

    def test_a_stage_that_ended_before_ctest_reported_shows_its_log(self):
        log = "with-xvfb: Xvfb failed to start: no screens found\n"
        outcome = run_tests.judge_tests("tests", 1, log, build_first=False)
        self.assertFalse(outcome.ok)
        self.assertEqual(outcome.details, [("the tests log", log.strip())])

    def test_a_status_without_failed_tests_still_fails_the_stage(self):
        outcome = run_tests.judge_tests("tests", 2, CTEST_PASSED, build_first=False)
        self.assertFalse(outcome.ok)
        self.assertIn("ctest ended with status 2", outcome.summary)


class NinjaLog(unittest.TestCase):
    def test_the_failed_step_and_its_errors(self):
        build = run_tests.parse_build(NINJA_FAILED)
        self.assertEqual((build.steps, build.total), (3, 4))
        self.assertTrue(build.failure.startswith("FAILED: CMakeFiles/bad.dir/bad.cpp.o"))
        self.assertIn("error: \u2018missing\u2019 was not declared", build.failure)
        self.assertNotIn("ninja: build stopped", build.failure)
        self.assertEqual(build.failed, ["CMakeFiles/bad.dir/bad.cpp.o"])
        self.assertEqual(build.describe(), "build FAILED at step 3 of 4: CMakeFiles/bad.dir/bad.cpp.o")

    def test_a_build_with_nothing_to_do(self):
        build = run_tests.parse_build("ninja: no work to do.\n")
        self.assertEqual((build.total, build.failure, build.describe()), (0, "", "up to date"))

    def test_a_failed_build_in_the_sanitizer_stage_is_told_before_its_tests(self):
        outcome = run_tests.judge_tests("sanitizers", 1, NINJA_FAILED, build_first=True)
        self.assertFalse(outcome.ok)
        self.assertEqual(outcome.summary, "build FAILED at step 3 of 4: CMakeFiles/bad.dir/bad.cpp.o")
        self.assertEqual(outcome.details[0][0], "the failed build step")


class FuzzLog(unittest.TestCase):
    def test_inputs_are_added_up(self):
        outcome = run_tests.judge_fuzz(0, FUZZ_PASSED)
        self.assertTrue(outcome.ok)
        self.assertEqual(outcome.summary, "3 targets, 3,000 inputs in 15 s each, no failure")

    def test_a_failed_target_keeps_its_report(self):
        outcome = run_tests.judge_fuzz(1, FUZZ_ONE_FAILED)
        self.assertFalse(outcome.ok)
        self.assertEqual(outcome.summary,
                         "3 targets, 1,234,656 inputs in 15 s each, 1 FAILED: raster_fuzzer")
        self.assertEqual(len(outcome.details), 1)
        title, report = outcome.details[0]
        self.assertEqual(title, "fuzz target raster_fuzzer")
        self.assertIn("heap-buffer-overflow", report)
        self.assertNotIn("scene_view_fuzzer", report)

    def test_no_target_reported_fails(self):
        self.assertFalse(run_tests.judge_fuzz(0, "fuzz: no seed corpora in fuzz/corpus\n").ok)


if __name__ == "__main__":
    unittest.main()
