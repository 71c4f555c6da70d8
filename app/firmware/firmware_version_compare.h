#pragma once

#include <QList>
#include <QString>

// The numeric firmware version order used for upgrade decisions.
namespace firmware_version_compare {

struct FirmwareVersion {
  QString raw;
  QList<qint64> numbers;  // the dot-separated numbers, letters removed
  QString suffix;         // every ASCII letter run, concatenated

  bool hasSuffix() const { return !suffix.isEmpty(); }
  QString toString() const;
};

FirmwareVersion parseFirmwareVersion(const QString &text);
// Position by position, a missing position counting as 0; letters play no part.
// -1 when a is older, 0 the same, 1 newer.
int compareFirmwareVersions(const QString &a, const QString &b);

}  // namespace firmware_version_compare
