#include "printers/old_printers.h"

#include "printers/old_printer_table.h"

#include <QRegularExpression>
#include <QSet>

const QStringList &OldPrinters::names() {
  static const QStringList list = [] {
    QStringList out;
    for (const OldSeries &series : old_printer_table::series()) {
      for (int dpi : series.dpis) {
        const QString d = QString::number(dpi);
        out << series.name + QStringLiteral(" Series ") + d + QStringLiteral("dpi")
            << series.name + QStringLiteral(" series(") + d + QStringLiteral("dpi)");
      }
    }
    for (const OldModel &model : old_printer_table::models()) {
      out << model.name;
    }
    return out;
  }();
  return list;
}

QString OldPrinters::normalize(const QString &name) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  return name.trimmed().replace(blanks, QStringLiteral(" ")).toUpper();
}

bool OldPrinters::isOldPrinter(const QString &name) {
  static const QSet<QString> normalised = [] {
    QSet<QString> set;
    for (const QString &entry : names()) {
      set.insert(normalize(entry));
    }
    return set;
  }();
  const QString key = normalize(name);
  return !key.isEmpty() && normalised.contains(key);
}
