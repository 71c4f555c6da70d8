/*
 * Extends a persona with script files and with the programs that stand for running them. Files and
 * programs are separate tables tied only by name: long.py and silent.py get a program but no file
 * here, and a.py gets a file but no program.
 */
#include "printer_sim/sim_scripts.h"

#include "printer_sim/sim_files.h"

#include <QDateTime>
#include <QTimeZone>

namespace printer_sim {

namespace {

// A fixed UTC time, not the present one, goes into each file, so its date does not vary between
// runs.
void addScriptFile(Persona &p, const QString &name, const QByteArray &content) {
  p.files.push_back(SimFile{3, name, content,
                            printerFileTime(QDateTime(QDate(2024, 3, 4), QTime(10, 0), QTimeZone::utc()))});
}

}  // namespace

QByteArray helloPictureBase64() {
  // A 2x1 PNG: one red and one blue pixel.
  return QByteArrayLiteral(
      "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR4nGP4zwAE/wEHAAH/4iOeWQAAAABJRU5ErkJggg==");
}

Persona withScriptFiles(Persona base) {
  addScriptFile(base, QStringLiteral("scripts/x.py"), "print('x')\n");
  addScriptFile(base, QStringLiteral("a.py"), "print('a')\n");
  addScriptFile(base, QStringLiteral("a(1).py"), "print('a1')\n");
  addScriptFile(base, QStringLiteral("hello.py"), "print('hello')\nprint('world')\n");
  addScriptFile(base, QStringLiteral("a.pyc"), "compiled");
  addScriptFile(base, QStringLiteral("b.png"), "not a script");
  addScriptFile(base, QStringLiteral("notes.txt"), "notes");
  base.listedTwice << QStringLiteral("a.py");

  ScriptProgram x;
  x.output = {QStringLiteral("/mnt/user/QVScript/pyfile/scripts/x.py: x\n")};
  base.scripts[QStringLiteral("scripts/x.py")] = x;
  ScriptProgram a1;
  a1.output = {QStringLiteral("a1\n")};
  base.scripts[QStringLiteral("a(1).py")] = a1;
  ScriptProgram hello;
  hello.output = {QStringLiteral("hello\n"), QStringLiteral("world\n")};
  // Slower than the console's 300 ms pace, so each line is shown on its own.
  hello.intervalMs = 400;
  hello.imageBase64 = helloPictureBase64();
  base.scripts[QStringLiteral("hello.py")] = hello;
  ScriptProgram longRun;
  // Numbered from 0 to 1999, so a lost or swapped line can be told; at 1 ms apart they take about
  // two seconds.
  for (int i = 0; i < 2000; ++i) {
    longRun.output << QStringLiteral("line %1 of the long run\n").arg(i);
  }
  longRun.intervalMs = 1;
  base.scripts[QStringLiteral("long.py")] = longRun;
  ScriptProgram silent;
  silent.silent = true;
  base.scripts[QStringLiteral("silent.py")] = silent;
  return base;
}

}  // namespace printer_sim
