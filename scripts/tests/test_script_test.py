#!/usr/bin/env python3
"""scripts/test runs every test binary's real-display cases, whatever the one before did,
and fails at the end naming each binary that failed, after CTest has run the rest; the
limit of a test without one of its own follows the build's factor on time limits.

The script itself runs, copied into a tree of its own whose install and build steps,
xvfb-run, CTest and test binaries are stand-ins that write down how they were called."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.dirname(HERE)


def write_script(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


# How a stand-in test binary ends on the real display.
ENDINGS = {
    "passes": "exit 0",
    "fails": "exit 1",
    # What a sanitizer's report does with abort_on_error=1.
    "aborts": "kill -ABRT $$",
}


class TestScriptTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="test_script_")
        scripts = os.path.join(self.root, "scripts")
        self.tools = os.path.join(self.root, "tools")
        os.makedirs(scripts)
        os.makedirs(self.tools)
        for name in ("test", "bench-judge"):
            shutil.copy(os.path.join(SCRIPTS, name), scripts)
        os.makedirs(os.path.join(self.root, "testing", "include", "testing"))
        shutil.copy(os.path.join(os.path.dirname(SCRIPTS), "testing", "include", "testing", "bench_units.def"),
                    os.path.join(self.root, "testing", "include", "testing"))
        with open(os.path.join(scripts, "test-costs.txt"), "w", encoding="utf-8") as f:
            f.write("# a measured run's times\na_tests:Suite 1 1.0\n")
        self.calls = os.path.join(self.root, "calls.log")
        write_script(os.path.join(scripts, "install-deps"), "#!/bin/sh\nexit 0\n")
        write_script(
            os.path.join(scripts, "build"), "#!/bin/sh\n"
            f"echo \"build ${{BUILD_DIR:-$(dirname \"$0\")/../build}} $*\" >> '{self.calls}'\n")
        # xvfb-run: its options, then the command on the display.
        write_script(
            os.path.join(self.tools, "xvfb-run"), "#!/bin/sh\n"
            "while [ $# -gt 0 ]; do case $1 in -a) shift ;; -s) shift 2 ;; *) break ;; esac; done\n"
            "exec \"$@\"\n")
        write_script(os.path.join(self.tools, "ctest"), f"#!/bin/sh\necho \"ctest $*\" >> '{self.calls}'\nexit 0\n")

    def tearDown(self):
        shutil.rmtree(self.root)

    def make_build(self, folder, binaries, scale=None):
        build = os.path.join(self.root, folder)
        os.makedirs(os.path.join(build, "bin"))
        with open(os.path.join(build, "CMakeCache.txt"), "w", encoding="utf-8") as f:
            f.write("ZANTOR_SANITIZE:BOOL=OFF\n")
            if scale is not None:
                f.write(f"ZANTOR_TEST_TIMEOUT_SCALE:STRING={scale}\n")
        for name, ending in binaries.items():
            write_script(
                os.path.join(build, "bin", name), "#!/bin/sh\n"
                f"echo \"$(basename \"$0\") $QT_QPA_PLATFORM $*\" >> '{self.calls}'\n"
                f"{ENDINGS[ending]}\n")
        return build

    def run_script(self, *args, build_dir=None):
        env = dict(os.environ, PATH=self.tools + os.pathsep + os.environ["PATH"], JOBS="1")
        env.pop("BUILD_DIR", None)
        if build_dir:
            env["BUILD_DIR"] = build_dir
        done = subprocess.run([os.path.join(self.root, "scripts", "test"), *args], env=env, capture_output=True,
                              text=True, timeout=120)
        with open(self.calls, encoding="utf-8") as f:
            calls = f.read().splitlines()
        return done, calls

    def test_every_binary_runs_on_the_display_and_each_failure_is_named_at_the_end(self):
        # (binaries and how each ends, the exit status, the binaries named as failed)
        cases = [
            ("all pass", {"a_tests": "passes", "b_tests": "passes"}, 0, []),
            ("the first fails", {"a_tests": "fails", "b_tests": "passes", "c_tests": "passes"}, 1, ["a_tests"]),
            ("two fail, one by abort", {"a_tests": "passes", "b_tests": "aborts", "c_tests": "fails"}, 1,
             ["b_tests", "c_tests"]),
        ]
        for name, binaries, expected_status, expected_failed in cases:
            with self.subTest(name):
                shutil.rmtree(os.path.join(self.root, "build"), ignore_errors=True)
                open(self.calls, "w", encoding="utf-8").close()
                build = self.make_build("build", binaries)
                done, calls = self.run_script(build_dir=build)
                self.assertEqual(done.returncode, expected_status, done.stdout + done.stderr)
                ran = [call for call in calls if call.split()[0] in binaries]
                self.assertEqual(ran,
                                 [f"{b} xcb --gtest_filter=*OnRealDisplay* --gtest_brief=1" for b in sorted(binaries)])
                # The rest of the suite runs after a failure on the display too.
                self.assertTrue(any(call.startswith("ctest ") for call in calls), calls)
                tail = done.stdout[done.stdout.rfind("Failed on the real display"):]
                if expected_failed:
                    self.assertIn("Failed on the real display", done.stdout)
                    self.assertEqual([line.strip() for line in tail.splitlines()[1:]], expected_failed)
                else:
                    self.assertNotIn("Failed on the real display", done.stdout)

    def test_a_test_without_a_limit_of_its_own_gets_the_builds_factor(self):
        # (arguments, the build folder, the factor in its cache, the limit CTest is given)
        cases = [
            ("plain build", (), "build", None, "300"),
            ("plain build, factor 1", (), "build", "1", "300"),
            ("sanitized build", ("--sanitize",), "build-sanitize", "10", "3000"),
        ]
        for name, args, folder, scale, expected in cases:
            with self.subTest(name):
                for old in ("build", "build-sanitize"):
                    shutil.rmtree(os.path.join(self.root, old), ignore_errors=True)
                open(self.calls, "w", encoding="utf-8").close()
                self.make_build(folder, {"a_tests": "passes"}, scale)
                done, calls = self.run_script(*args)
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                build_call = next(call for call in calls if call.startswith("build "))
                self.assertEqual(os.path.realpath(build_call.split()[1]),
                                 os.path.realpath(os.path.join(self.root, folder)), build_call)
                self.assertEqual("-DZANTOR_SANITIZE=ON" in build_call, "--sanitize" in args, build_call)
                ctest = next(call.split() for call in calls if call.startswith("ctest "))
                self.assertEqual(ctest[ctest.index("--timeout") + 1], expected, ctest)


if __name__ == "__main__":
    unittest.main()
