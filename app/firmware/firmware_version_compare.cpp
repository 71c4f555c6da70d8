#include "firmware/firmware_version_compare.h"

#include <QStringList>

namespace firmware_version_compare {

namespace {

bool isAsciiLetter(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace

QString FirmwareVersion::toString() const {
  QStringList parts;
  for (const qint64 n : numbers) {
    parts << QString::number(n);
  }
  QString text =
      QStringLiteral("FirmwareVersion(") + raw + QStringLiteral(" → ") + parts.join(QLatin1Char('.'));
  if (hasSuffix()) {
    text += QStringLiteral(" [") + suffix + QLatin1Char(']');
  }
  return text + QLatin1Char(')');
}

FirmwareVersion parseFirmwareVersion(const QString &text) {
  FirmwareVersion v;
  v.raw = text;
  QString digits;
  for (const QChar c : text) {
    if (isAsciiLetter(c)) {
      v.suffix.append(c);
    } else {
      digits.append(c);
    }
  }
  for (const QString &segment : digits.split(QLatin1Char('.'))) {
    bool ok = false;
    const qint64 n = segment.trimmed().toLongLong(&ok, 10);
    v.numbers << (ok ? n : 0);
  }
  return v;
}

int compareFirmwareVersions(const QString &a, const QString &b) {
  const FirmwareVersion left = parseFirmwareVersion(a);
  const FirmwareVersion right = parseFirmwareVersion(b);
  const qsizetype count = std::max(left.numbers.size(), right.numbers.size());
  for (qsizetype i = 0; i < count; ++i) {
    const qint64 l = i < left.numbers.size() ? left.numbers[i] : 0;
    const qint64 r = i < right.numbers.size() ? right.numbers[i] : 0;
    if (l != r) {
      return l < r ? -1 : 1;
    }
  }
  return 0;
}

}  // namespace firmware_version_compare
