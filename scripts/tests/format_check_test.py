#!/usr/bin/env python3
"""The formatting check (scripts/format-check) on a small git checkout of its own with
the repository's .clang-format: which files it names, what it leaves alone, and --fix."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SCRIPT = os.path.join(ROOT, "scripts", "format-check")

FORMATTED = "int twice(int x) {\n  return 2 * x;\n}\n"
UNFORMATTED = "int twice( int x ){ return 2*x; }\n"


def git(root, *args):
    subprocess.run(["git", "-C", root, *args], check=True, capture_output=True)


class FormatCheckTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="format_check_")
        shutil.copy(os.path.join(ROOT, ".clang-format"), self.root)
        git(self.root, "init", "-q")
        self.files = {}

    def tearDown(self):
        shutil.rmtree(self.root)

    def put(self, path, text, tracked=True):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
        if tracked:
            git(self.root, "add", path)

    def run_check(self, *args):
        done = subprocess.run([SCRIPT, "--root", self.root, *args], capture_output=True, text=True)
        return done.returncode, done.stderr

    def test_names_each_tracked_file_that_differs_and_only_those(self):
        self.put("app/core/good.cpp", FORMATTED)
        self.put("app/core/good.h", "#pragma once\n\nint twice(int x);\n")
        self.put("app/core/bad.cpp", UNFORMATTED)
        self.put("app/core/bad.h", "#pragma once\nint   twice(int x);\n")
        # Not C++, or not tracked: not the check's business.
        self.put("scripts/tool.py", "x  =  1\n")
        self.put("app/core/scratch.cpp", UNFORMATTED, tracked=False)
        code, err = self.run_check()
        self.assertEqual(code, 1, err)
        named = [line.strip() for line in err.splitlines()[1:]]
        self.assertEqual(named, ["app/core/bad.cpp", "app/core/bad.h"])
        self.assertIn("2 of 4 files are not as clang-format writes them", err)

    def test_a_formatted_tree_passes(self):
        self.put("app/core/good.cpp", FORMATTED)
        code, err = self.run_check()
        self.assertEqual((code, err), (0, ""))

    def test_fix_formats_the_files_and_the_check_then_passes(self):
        self.put("app/core/bad.cpp", UNFORMATTED)
        self.assertEqual(self.run_check("--fix")[0], 0)
        with open(os.path.join(self.root, "app/core/bad.cpp"), encoding="utf-8") as f:
            self.assertEqual(f.read(), FORMATTED)
        code, err = self.run_check()
        self.assertEqual(code, 0, err)

    def test_a_tracked_file_deleted_in_the_work_tree_is_no_finding(self):
        self.put("app/core/good.cpp", FORMATTED)
        self.put("app/core/gone.cpp", UNFORMATTED)
        os.remove(os.path.join(self.root, "app/core/gone.cpp"))
        code, err = self.run_check()
        self.assertEqual(code, 0, err)

    def test_a_folder_outside_git_is_refused(self):
        shutil.rmtree(os.path.join(self.root, ".git"))
        code, err = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn("is no git checkout", err)


if __name__ == "__main__":
    unittest.main()
