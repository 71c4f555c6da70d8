#!/usr/bin/env python3
"""The link order check (scripts/bench-link-order-check) on small build.ninja files of
its own: an optimised object after a -O0 one is found in a program and in a shared
library; optimised objects first, one optimisation throughout, static archives and
objects the file does not compile pass; a missing build.ninja is an error."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SCRIPT = os.path.join(ROOT, "scripts", "bench-link-order-check")


def compile_statement(obj, flags):
    return (
        f"build {obj}: CXX_COMPILER__t_RelWithDebInfo src/{obj}.cpp || order_depends\n"
        f"  DEFINES = -DQT_CORE_LIB\n  FLAGS = {flags}\n  OBJECT_DIR = dir\n\n"
    )


def link_statement(image, objects, rule="CXX_EXECUTABLE_LINKER__t_RelWithDebInfo"):
    return f"build {image}: {rule} {' '.join(objects)} | lib/libgtest.a || bin/libcore.so\n  LINK_FLAGS = -O2\n\n"


# What CMake writes: the build type's -O2, the test sources' -O0 after it, and a
# benchmark source's -O2 after both.
TEST = "-O2 -g -DNDEBUG -Wall -O0 -fPIC"
BENCH = "-O2 -g -DNDEBUG -Wall -O0 -fPIC -std=c++20 -O2 -Wno-maybe-uninitialized"
LIBRARY = "-O2 -g -DNDEBUG -fPIC"
OBJECTS = {"moc.o": TEST, "unity_0.o": TEST, "unity_1.o": TEST, "bench_a.o": BENCH, "bench_b.o": BENCH,
           "lib.o": LIBRARY, "plain.o": "-g"}


class BenchLinkOrderCheckTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="bench_link_order_")
        self.addCleanup(shutil.rmtree, self.work)

    def check(self, links):
        text = "ninja_required_version = 1.5\n\n"
        text += "".join(compile_statement(obj, flags) for obj, flags in OBJECTS.items())
        text += links
        with open(os.path.join(self.work, "build.ninja"), "w") as ninja:
            ninja.write(text)
        run = subprocess.run([sys.executable, SCRIPT, self.work], capture_output=True, text=True)
        return run.returncode, run.stdout

    def test_what_is_found_and_what_passes(self):
        cases = [
            ("benchmarks after the test batches", link_statement("bin/x_tests", ["moc.o", "unity_0.o", "bench_a.o"]),
             ["bin/x_tests: the optimised bench_a.o is linked after the -O0 moc.o"]),
            ("one benchmark between two batches",
             link_statement("bin/x_tests", ["bench_a.o", "unity_0.o", "bench_b.o", "unity_1.o"]),
             ["bin/x_tests: the optimised bench_b.o is linked after the -O0 unity_0.o"]),
            ("a shared library", link_statement("bin/libx.so", ["unity_0.o", "lib.o"],
                                                "CXX_SHARED_LIBRARY_LINKER__x_RelWithDebInfo"),
             ["bin/libx.so: the optimised lib.o is linked after the -O0 unity_0.o"]),
            ("two images, each named", link_statement("bin/x_tests", ["unity_0.o", "bench_a.o"])
             + link_statement("bin/y_tests", ["moc.o", "bench_b.o", "bench_a.o"]),
             ["bin/x_tests: the optimised bench_a.o", "bin/y_tests: the optimised bench_b.o"]),
            ("benchmarks first", link_statement("bin/x_tests", ["bench_a.o", "bench_b.o", "moc.o", "unity_0.o"]), []),
            ("no test objects", link_statement("bin/app", ["lib.o", "bench_a.o"]), []),
            ("no benchmarks", link_statement("bin/x_tests", ["moc.o", "unity_0.o"]), []),
            ("a compile without -O counts as -O0", link_statement("bin/x_tests", ["bench_a.o", "plain.o"]), []),
            ("objects this file does not compile",
             link_statement("bin/x_tests", ["bench_a.o", "moc.o", "/usr/lib/crt.o"]), []),
            ("a static archive is not a link", link_statement("lib/libx.a", ["unity_0.o", "lib.o"],
                                                               "CXX_STATIC_LIBRARY_LINKER__x_RelWithDebInfo"), []),
            ("a link line continued with $",
             "build bin/x_tests: CXX_EXECUTABLE_LINKER__t_RelWithDebInfo moc.o $\n    bench_a.o\n\n",
             ["bin/x_tests: the optimised bench_a.o is linked after the -O0 moc.o"]),
        ]
        for name, links, expected in cases:
            with self.subTest(name):
                code, out = self.check(links)
                self.assertEqual(code, 1 if expected else 0, out)
                lines = out.splitlines()
                self.assertEqual(len(lines), len(expected), out)
                for line, start in zip(lines, expected):
                    self.assertTrue(line.startswith(start), line)

    def test_a_missing_build_file_is_an_error(self):
        run = subprocess.run([sys.executable, SCRIPT, self.work], capture_output=True, text=True)
        self.assertEqual(run.returncode, 2)
        self.assertIn("build.ninja", run.stderr)


if __name__ == "__main__":
    unittest.main()
