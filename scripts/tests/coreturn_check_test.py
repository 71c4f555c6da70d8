#!/usr/bin/env python3
"""The co_return check (scripts/coreturn-check) on a small checkout of its own: a
co_return of a namespace-scope variable or of a member is found, a copy, a const
one, a trivially copied one and a local of the same name pass."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SCRIPT = os.path.join(ROOT, "scripts", "coreturn-check")

HEADER = """#pragma once
namespace store {
inline QString cache = QStringLiteral("kept");
inline nlohmann::ordered_json record = nlohmann::ordered_json::object();
inline bool ready = false;
inline qint64 generation = 0;
inline const QString kName = QStringLiteral("name");
}  // namespace store
class Reader {
  QString _text;
  bool _open = false;
};
"""


class CoreturnCheckTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="coreturn_check_")
        self.addCleanup(shutil.rmtree, self.work)
        subprocess.run(["git", "init", "-q", self.work], check=True)

    def check(self, body):
        with open(os.path.join(self.work, "store.h"), "w") as header:
            header.write(HEADER)
        with open(os.path.join(self.work, "reader.cpp"), "w") as source:
            source.write('#include "store.h"\n' + body)
        subprocess.run(["git", "-C", self.work, "add", "-A"], check=True)
        run = subprocess.run([sys.executable, SCRIPT, self.work], capture_output=True, text=True)
        return run.returncode, run.stdout

    def test_what_is_found_and_what_passes(self):
        cases = [
            ("a global by its own name", "QCoro::Task<QString> read() {\n  co_return cache;\n}\n", True),
            ("a global by its namespace", "QCoro::Task<QString> read() {\n  co_return store::cache;\n}\n", True),
            (
                "a global into an optional",
                "QCoro::Task<std::optional<Json>> read() {\n  if (!record.empty()) {\n    co_return record;\n  }\n"
                "  co_return std::nullopt;\n}\n",
                True,
            ),
            ("a member", "QCoro::Task<QString> Reader::read() {\n  co_return this->_text;\n}\n", True),
            ("a member by its name", "QCoro::Task<QString> Reader::text() {\n  co_return _text;\n}\n", True),
            ("a bool member", "QCoro::Task<bool> Reader::isOpen() {\n  co_return _open;\n}\n", False),
            ("a copy", "QCoro::Task<QString> read() {\n  co_return QString(cache);\n}\n", False),
            ("a const global", "QCoro::Task<QString> read() {\n  co_return kName;\n}\n", False),
            ("a bool", "QCoro::Task<bool> read() {\n  co_return ready;\n}\n", False),
            ("an integer", "QCoro::Task<qint64> read() {\n  co_return store::generation;\n}\n", False),
            (
                "a local of the same name",
                "QCoro::Task<QString> read() {\n  QString cache = QStringLiteral(\"x\");\n  co_return cache;\n}\n",
                False,
            ),
            ("a parameter of the same name", "QCoro::Task<Json> echo(Json record) {\n  co_return record;\n}\n", False),
        ]
        for name, body, flagged in cases:
            with self.subTest(name):
                code, out = self.check(body)
                self.assertEqual(code, 1 if flagged else 0, out)
                if flagged:
                    self.assertIn("reader.cpp:", out)


if __name__ == "__main__":
    unittest.main()
