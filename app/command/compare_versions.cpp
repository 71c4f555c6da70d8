#include "command/compare_versions.h"

#include <QStringList>

namespace firmware_version {

QString removeLetters(const QString &version) {
  QString out;
  out.reserve(version.size());
  for (const QChar c : version) {
    // Only ASCII letters count as letters: a version text never carries others,
    // and a stray one must not silently vanish.
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
      continue;
    }
    out.append(c);
  }
  return out;
}

QString padVersion(const QString &version) {
  QStringList parts = version.split(QLatin1Char('.'));
  for (QString &part : parts) {
    bool ok = false;
    const qlonglong value = part.toLongLong(&ok, 10);
    part = QString::number(ok ? value : 0).rightJustified(3, QLatin1Char('0'));
  }
  return parts.join(QLatin1Char('.'));
}

QString comparableVersion(const QString &version) {
  return padVersion(removeLetters(version));
}

int compareVersions(const QString &a, const QString &b) {
  const int order = QString::compare(comparableVersion(a), comparableVersion(b), Qt::CaseSensitive);
  return order > 0 ? 1 : (order == 0 ? 0 : -1);
}

}  // namespace firmware_version
