#!/usr/bin/env python3
"""The map of the libraries (scripts/architecture-map) on a small tree of its own
(architecture_map/: three libraries of the application, a second library in one
folder, a tool beside them, a README with the list of the libraries): what it reads
from the CMake files, and each fault its check must find."""

import importlib.machinery
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(os.path.dirname(HERE), "architecture-map")
FIXTURE = os.path.join(HERE, "architecture_map")


def run(root, *args):
    done = subprocess.run([sys.executable, SCRIPT, "--root", root, *args], capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def edit(root, path, old, new):
    full = os.path.join(root, path)
    with open(full, encoding="utf-8") as f:
        text = f.read()
    assert old in text, (path, old)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text.replace(old, new, 1))


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        return f.read()


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


class ArchitectureMapTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="architecture_map_")
        self.root = os.path.join(self.scratch, "tree")
        shutil.copytree(FIXTURE, self.root)

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def row_of(self, page, library):
        rows = [line for line in page.splitlines() if line.startswith(f"| `{library}` |")]
        self.assertEqual(len(rows), 1, f"one row of {library} in:\n{page}")
        return [cell.strip() for cell in rows[0].strip("|").split(" | ")]

    def test_the_committed_page_is_what_the_script_writes(self):
        code, _, err = run(self.root, "--check")
        self.assertEqual(code, 0, err)

    def test_each_library_has_its_purpose_dependencies_layer_and_parts(self):
        code, page, err = run(self.root)
        self.assertEqual(code, 0, err)
        # name, layer, purpose, dependencies on the project's libraries, outside ones
        cases = [
            ("core", "base", "the clock and the log.", "-", "Qt Core, nlohmann_json"),
            # DEPENDS through a variable of the file
            ("model", "model", "the printer list, without Widgets.", "`core`", "Qt Network"),
            # the second library of a folder: its own "# name:" comment
            ("model_extra", "model", "the printer list's history.", "`model`", "-"),
            # DEPENDS and a later target_link_libraries together; model comes through
            # model_extra, so the page shows the direct edge only
            ("pages", "screens", "the printer list's window.", "`model_extra`", "Qt Widgets"),
        ]
        for name, layer, purpose, depends, outside in cases:
            with self.subTest(library=name):
                cells = self.row_of(page, name)
                self.assertEqual(cells[2:6], [layer, purpose, depends, outside])
        # Base first, screens last.
        self.assertLess(page.index("| `core` |"), page.index("| `model` |"))
        self.assertLess(page.index("| `model_extra` |"), page.index("| `pages` |"))
        # A library the tests build is none of the application's.
        self.assertNotIn("pages_fake", page)
        self.assertIn("| [tools/sim/](../tools/sim/) | a fake printer on loopback. | `sim`, `sim-bin` | - |", page)
        # The README's list, by layer, and the README around it as it was.
        readme = read(self.root, "README.md")
        self.assertIn("- model: [`model`](app/model/), [`model_extra`](app/model/)\n"
                      "- screens: [`pages`](app/pages/)\n<!-- end of the libraries -->", readme)
        self.assertTrue(readme.endswith("The rest of the README stays as it is.\n"))

    def test_a_dependency_another_one_brings_is_left_out_of_the_page_not_of_the_check(self):
        # pages names core too, which model_extra brings through model: two steps away.
        edit(self.root, "app/pages/CMakeLists.txt", "DEPENDS model Qt6::Widgets", "DEPENDS model core Qt6::Widgets")
        code, page, err = run(self.root)
        self.assertEqual(code, 0, err)
        self.assertEqual(self.row_of(page, "pages")[4], "`model_extra`")
        # An edge the page leaves out is still checked: core naming pages (a cycle through
        # a higher layer) is found although the page shows pages -> model_extra only.
        edit(self.root, "app/core/CMakeLists.txt", "DEPENDS Qt6::Core", "DEPENDS pages Qt6::Core")
        code, _, err = run(self.root)
        self.assertEqual(code, 1)
        self.assertIn("base-layer library core depends on screens-layer library pages", err)

    def test_faults_the_check_finds(self):
        cases = [
            (
                "a library left out of the page",
                lambda: edit(self.root, "docs/architecture.md",
                             [l for l in read(self.root, "docs/architecture.md").splitlines(True)
                              if l.startswith("| `model_extra` |")][0], ""),
                ["docs/architecture.md is not what scripts/architecture-map writes", "+| `model_extra` |"],
            ),
            (
                "a library left out of the README's list",
                lambda: edit(self.root, "README.md", "- screens: [`pages`](app/pages/)\n", ""),
                ["README.md is not what scripts/architecture-map writes", "+- screens: [`pages`](app/pages/)"],
            ),
            (
                "a new library without a row",
                lambda: (write(self.root, "app/labels/CMakeLists.txt",
                               "# labels: the label list.\nadd_app_module(NAME labels DEPENDS core)\n"),
                         edit(self.root, "CMakeLists.txt", "  tools/sim\n", "  app/labels\n  tools/sim\n")),
                ["app/labels/CMakeLists.txt: library labels has no row in docs/architecture-rows.txt"],
            ),
            (
                "a model library linking a screens one",
                lambda: write(self.root, "app/model/CMakeLists.txt",
                              read(self.root, "app/model/CMakeLists.txt") + "target_link_libraries(model_extra PRIVATE pages)\n"),
                ["model-layer library model_extra depends on screens-layer library pages"],
            ),
            (
                "a model library depending on a screens one through a variable",
                lambda: edit(self.root, "app/model/CMakeLists.txt", "set(MODEL_DEPENDS core)",
                             "set(MODEL_DEPENDS core pages)"),
                ["app/model/CMakeLists.txt: model-layer library model depends on screens-layer library pages"],
            ),
            (
                "a row of a library that is gone",
                lambda: edit(self.root, "app/model/CMakeLists.txt",
                             "add_app_module(NAME model_extra SOURCES history.cpp DEPENDS model)", ""),
                ["docs/architecture-rows.txt: row model_extra names no library of app/"],
            ),
            (
                "a library without its purpose",
                lambda: edit(self.root, "app/model/CMakeLists.txt", "# model_extra: the printer list's history.",
                             "# The history."),
                ["library model_extra has no '# model_extra: ...' comment"],
            ),
            (
                "a layer that is none of the six",
                lambda: edit(self.root, "docs/architecture-rows.txt", "pages | screens |", "pages | views |"),
                ["pages: layer 'views' is none of base, protocol, model, shell, screens, start-up"],
            ),
            (
                "a folder beside the application without a row",
                lambda: edit(self.root, "docs/architecture-rows.txt", "tools/sim/ | | -\n", ""),
                ["tools/sim/CMakeLists.txt: folder tools/sim/ has no row"],
            ),
        ]
        for what, fault, messages in cases:
            with self.subTest(fault=what):
                shutil.rmtree(self.root)
                shutil.copytree(FIXTURE, self.root)
                fault()
                code, _, err = run(self.root, "--check")
                self.assertEqual(code, 1, err)
                for message in messages:
                    self.assertIn(message, err)

    def test_a_written_page_passes_the_check(self):
        edit(self.root, "app/pages/CMakeLists.txt", "# pages: the printer list's window.",
             "# pages: the printer list's window and its menu.")
        self.assertEqual(run(self.root, "--check")[0], 1)
        self.assertEqual(run(self.root, "--write")[0], 0)
        code, _, err = run(self.root, "--check")
        self.assertEqual(code, 0, err)
        self.assertIn("the printer list's window and its menu.", read(self.root, "docs/architecture.md"))


def map_script():
    """The script as a module, for its table of the printer's state."""
    loader = importlib.machinery.SourceFileLoader("architecture_map", SCRIPT)
    spec = importlib.util.spec_from_loader("architecture_map", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


class PrinterStateSectionTest(unittest.TestCase):
    """The section "Where the printer's state lives", written from the script's table and
    checked against the header and the writers, here a header and writers of the
    table's own names."""

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="architecture_map_state_")
        self.root = os.path.join(self.scratch, "tree")
        shutil.copytree(FIXTURE, self.root)
        self.groups = map_script().STATE_GROUPS
        names = [name for group in self.groups for name in group["names"]]
        write(self.root, "app/link/globals.h",
              "namespace globals {\n" + "".join(f"inline int {name} = 0;\n" for name in names) + "}\n")
        for group in self.groups:
            for path, assigned, _ in group["writers"]:
                write(self.root, path, "".join(f"  globals::{name} = 1;\n" for name in assigned))
        self.assertEqual(run(self.root, "--write")[0], 0)

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def test_the_section_names_each_group_its_writers_and_readers(self):
        code, _, err = run(self.root, "--check")
        self.assertEqual(code, 0, err)
        page = read(self.root, "docs/architecture.md")
        self.assertIn("## Where the printer's state lives", page)
        rows = {line.split(" | ")[0].strip("| "): line for line in page.splitlines()
                if line.startswith("| the ")}
        self.assertEqual(sorted(rows), ["the current printer", "the pending sends", "the read-backs"])
        self.assertIn("`allProperty`, `allInfo`", rows["the read-backs"])
        self.assertIn("[link/reply_payload_main.cpp](../app/link/reply_payload_main.cpp)", rows["the read-backs"])
        self.assertIn("printers/startup_connection.cpp", rows["the current printer"])
        self.assertIn("mobile/mobile_dashboard_connect.cpp", rows["the current printer"])
        self.assertIn("`setProperty`, `setControl`", rows["the pending sends"])
        # The section sits between the libraries and the folders beside them.
        self.assertLess(page.index("| `pages` |"), page.index("## Where the printer's state lives"))
        self.assertLess(page.index("## Where the printer's state lives"), page.index("## Beside the application"))

    def test_names_the_code_lacks_fail_the_check(self):
        cases = [
            ("a read-back renamed in the header",
             lambda: edit(self.root, "app/link/globals.h", "inline int allInfo = 0;", "inline int deviceInfo = 0;"),
             "app/link/globals.h: allInfo (the read-backs) is not declared there"),
            ("a writer that no longer assigns its variable",
             lambda: edit(self.root, "app/link/reply_payload_main.cpp", "globals::allInfo = 1;", ""),
             "app/link/reply_payload_main.cpp: does not assign globals::allInfo (the read-backs)"),
            ("a writer that is gone",
             lambda: os.remove(os.path.join(self.root, "app/mobile/mobile_dashboard_connect.cpp")),
             "app/mobile/mobile_dashboard_connect.cpp, a writer of the current printer, does not exist"),
            ("a comparison is no assignment",
             lambda: edit(self.root, "app/printers/startup_connection.cpp", "globals::currentIp = 1;",
                          "globals::currentIp == 1;"),
             "app/printers/startup_connection.cpp: does not assign globals::currentIp"),
        ]
        pristine = os.path.join(self.scratch, "pristine")
        shutil.copytree(self.root, pristine)
        for what, fault, message in cases:
            with self.subTest(fault=what):
                shutil.rmtree(self.root)
                shutil.copytree(pristine, self.root)
                fault()
                code, _, err = run(self.root, "--check")
                self.assertEqual(code, 1, err)
                self.assertIn(message, err)


if __name__ == "__main__":
    unittest.main()
