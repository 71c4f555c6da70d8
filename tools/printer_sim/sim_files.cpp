#include "printer_sim/sim_files.h"

#include <QLocale>

namespace printer_sim {

QString printerFileTime(const QDateTime &when) {
  const QLocale c = QLocale::c();
  return c.toString(when, QStringLiteral("ddd MMM ")) + QStringLiteral("%1").arg(when.date().day(), 2) +
         c.toString(when, QStringLiteral(" HH:mm:ss yyyy")) + QLatin1Char('\n');
}

namespace {

void addSimFile(Persona &p, int type, const QString &name, const QByteArray &content, const QDateTime &when) {
  p.files.push_back(SimFile{type, name, content, printerFileTime(when)});
}

QDateTime simFileTime(int day, int hour, int minute) {
  return QDateTime(QDate(2024, 1, day), QTime(hour, minute, 0), Qt::UTC);
}

}  // namespace

Persona withFileTree(Persona base) {
  addSimFile(base, 3, QStringLiteral("readme.txt"), "read me\n", simFileTime(5, 12, 34));
  addSimFile(base, 3, QStringLiteral("a/top.txt"), "top", simFileTime(6, 8, 0));
  addSimFile(base, 3, QStringLiteral("a/b/c.txt"), "c in b", simFileTime(7, 9, 30));
  addSimFile(base, 3, QStringLiteral("a/b/a/inner.txt"), "inner", simFileTime(8, 10, 0));
  addSimFile(base, 3, QStringLiteral("empty/"), {}, simFileTime(9, 11, 0));
  addSimFile(base, 6, QStringLiteral("a.json"), "{}", simFileTime(10, 12, 0));
  addSimFile(base, 6, QStringLiteral("b.JSON"), "{}", simFileTime(11, 12, 0));
  addSimFile(base, 6, QStringLiteral("c.txt"), "c", simFileTime(12, 12, 0));
  addSimFile(base, 6, QStringLiteral("forms/"), {}, simFileTime(13, 12, 0));
  addSimFile(base, 4, QStringLiteral("system.log.1"), "old boot\n", simFileTime(14, 0, 0));
  addSimFile(base, 4, QStringLiteral("printer.log.2"), "older boot\n", simFileTime(15, 0, 0));
  return base;
}

Persona withManyFiles(Persona base, int count) {
  base.files.reserve(base.files.size() + std::size_t(count));
  for (int i = 0; i < count; ++i) {
    const QString name = QStringLiteral("d%1/e%2/f%3/image%4.bmp")
                             .arg(i % 10)
                             .arg((i / 10) % 10)
                             .arg((i / 100) % 10)
                             .arg(i, 5, 10, QLatin1Char('0'));
    addSimFile(base, 2, name, QByteArray(16 + i % 64, 'x'), simFileTime(1 + i % 28, i % 24, i % 60));
  }
  return base;
}

}  // namespace printer_sim
