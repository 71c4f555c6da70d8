#include "command/compare_versions.h"

#include <QStringList>

namespace firmware_version {

QString comparableVersion(const QString &version) {
  QString digits;
  digits.reserve(version.size());
  for (const QChar c : version) {
    // Only ASCII letters count as letters: a version text never carries others,
    // and a stray one must not silently vanish.
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
      continue;
    }
    digits.append(c);
  }
  QStringList parts = digits.split(QLatin1Char('.'));
  for (QString &part : parts) {
    part = part.rightJustified(3, QLatin1Char('0'));
  }
  return parts.join(QLatin1Char('.'));
}

int compareVersions(const QString &a, const QString &b) {
  const int order = QString::compare(comparableVersion(a), comparableVersion(b), Qt::CaseSensitive);
  return order > 0 ? 1 : (order == 0 ? 0 : -1);
}

}  // namespace firmware_version
