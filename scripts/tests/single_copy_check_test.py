#!/usr/bin/env python3
"""The single-copy check (scripts/single-copy-check) on small programs and libraries built
here: a static library linked into a shared library and into the program (or into two
shared libraries) is found and named, the same library linked as a shared one passes,
and weak definitions that the dynamic linker merges are not reported."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SCRIPT = os.path.join(ROOT, "scripts", "single-copy-check")
CXX = os.environ.get("CXX") or shutil.which("c++") or "g++"
# The build links with lld where it is installed; the linkers differ in what they
# export of a program (lld nothing that only a library loaded through another names).
LINKERS = [[]] + ([["-fuse-ld=lld"]] if shutil.which("ld.lld") else [])

SOURCES = {
    # The library whose globals must exist once: a clock seam of sorts.
    "clock.cpp": "int ticks = 0;\nint tick() { return ++ticks; }\n",
    # A header-only seam: an inline function with a static of its own (a weak
    # definition, made one by the dynamic linker).
    "seam.h": "#pragma once\ninline int &seam() { static int value = 0; return value; }\n",
    "editor.cpp": '#include "seam.h"\nint tick();\nint edit() { return tick() + seam(); }\n',
    "pages.cpp": '#include "seam.h"\nint tick();\nint page() { return tick() + seam(); }\n',
    "outer.cpp": "int edit();\nint outer() { return edit(); }\n",
    "main.cpp": '#include "seam.h"\nint tick();\nint edit();\nint main() { return tick() + edit() + seam(); }\n',
    "main_two.cpp": "int edit();\nint page();\nint main() { return edit() + page(); }\n",
    "main_outer.cpp": "int tick();\nint outer();\nint main() { return tick() + outer(); }\n",
}


class SingleCopyCheckTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="single_copy_")
        self.src = os.path.join(self.work, "src")
        self.bin = os.path.join(self.work, "bin")
        os.makedirs(self.src)
        os.makedirs(self.bin)
        self.linker = []
        for name, text in SOURCES.items():
            with open(os.path.join(self.src, name), "w", encoding="utf-8") as f:
                f.write(text)

    def tearDown(self):
        shutil.rmtree(self.work)

    def cxx(self, *args):
        subprocess.run([CXX, "-fPIC", "-O1", "-I", self.src, *self.linker, *args], check=True, cwd=self.bin,
                       capture_output=True)

    def each_linker(self, body):
        for linker in LINKERS:
            with self.subTest(linker=" ".join(linker) or "default"):
                self.linker = linker
                for name in os.listdir(self.bin):
                    os.remove(os.path.join(self.bin, name))
                body()

    def static(self, name, source):
        obj = os.path.join(self.work, name + ".o")
        self.cxx("-c", os.path.join(self.src, source), "-o", obj)
        archive = os.path.join(self.work, "lib" + name + ".a")
        subprocess.run(["ar", "rcs", archive, obj], check=True)
        return archive

    def shared(self, name, source, *links):
        self.cxx("-shared", os.path.join(self.src, source), "-o", "lib" + name + ".so", *links, "-L.",
                 "-Wl,-rpath,$ORIGIN")

    def program(self, name, source, *links):
        self.cxx(os.path.join(self.src, source), "-o", name, *links, "-L.", "-Wl,-rpath,$ORIGIN")

    def check(self):
        done = subprocess.run([sys.executable, SCRIPT, self.bin], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr

    def test_a_library_in_two_images_of_one_process_is_named(self):
        cases = [
            # A static library in a shared library and in the program that links both.
            ("static in a shared library and the program",
             lambda clock: (self.shared("editor", "editor.cpp", clock),
                            self.program("tool", "main.cpp", clock, "-leditor")),
             "libeditor.so"),
            # A static library in two shared libraries that one program links.
            ("static in two shared libraries",
             lambda clock: (self.shared("editor", "editor.cpp", clock),
                            self.shared("pages", "pages.cpp", clock),
                            self.program("tool", "main_two.cpp", "-leditor", "-lpages")),
             "libpages.so"),
            # The doubled library is reached through another library only.
            ("static in a library the program loads through another",
             lambda clock: (self.shared("editor", "editor.cpp", clock),
                            self.shared("outer", "outer.cpp", "-leditor"),
                            self.program("tool", "main_outer.cpp", clock, "-louter")),
             "libeditor.so"),
        ]
        for title, build, second in cases:

            def doubled():
                build(self.static("clock", "clock.cpp"))
                code, out = self.check()
                self.assertEqual(code, 1, out)
                self.assertIn("tick()", out)
                self.assertIn("ticks", out)
                self.assertIn(second, out)
                # The statics of the inline function are weak and merged: not named.
                self.assertNotIn("seam", out)

            with self.subTest(title):
                self.each_linker(doubled)

    def test_the_library_linked_as_a_shared_library_passes(self):
        def shared():
            self.shared("clock", "clock.cpp")
            self.shared("editor", "editor.cpp", "-lclock")
            self.shared("pages", "pages.cpp", "-lclock")
            self.program("tool", "main.cpp", "-lclock", "-leditor")
            self.program("both", "main_two.cpp", "-leditor", "-lpages")
            code, out = self.check()
            self.assertEqual(code, 0, out)
            self.assertIn("2 programs", out)

        self.each_linker(shared)

    def test_a_static_library_only_the_program_links_passes(self):
        # The shared library uses the program's copy, the one of its process.
        def program_only():
            self.shared("editor", "editor.cpp")
            self.program("tool", "main.cpp", self.static("clock", "clock.cpp"), "-leditor")
            code, out = self.check()
            self.assertEqual(code, 0, out)

        self.each_linker(program_only)


if __name__ == "__main__":
    unittest.main()
