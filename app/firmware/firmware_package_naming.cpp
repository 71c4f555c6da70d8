#include "firmware/firmware_package_naming.h"

#include "command/compare_versions.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace firmware_package_naming {

namespace {

const QStringList &excludedComponentWords() {
  static const QStringList words{QStringLiteral("video")};
  return words;
}

}  // namespace

QString FirmwarePackageInfo::normalizedVersion() const {
  return removeLettersFromFirmwareVersion(version);
}

QString FirmwarePackageInfo::versionFieldKey() const {
  return componentKey + QStringLiteral("Version");
}

QString FirmwarePackageInfo::toString() const {
  return QStringLiteral("FirmwarePackageInfo(%1, %2, %3)").arg(componentKey, version, fileName);
}

QString normalizeFirmwareComponentKey(const QString &key) {
  return key == QLatin1String("AppQv") ? QStringLiteral("Qv") : key;
}

std::optional<FirmwarePackageInfo> parseFirmwarePackage(const QString &name) {
  static const QRegularExpression pattern(QString::fromLatin1(kFirmwarePackageNamePattern));
  static const QRegularExpression segmentPattern(QString::fromLatin1(_kComponentSegmentPattern));
  const QRegularExpressionMatch m = pattern.match(name);
  if (!m.hasMatch()) {
    return std::nullopt;
  }
  const QString segment = m.captured(1);
  if (!segmentPattern.match(segment).hasMatch()) {
    return std::nullopt;
  }
  const QString lower = segment.toLower();
  for (const QString &word : excludedComponentWords()) {
    if (lower.contains(word)) {
      return std::nullopt;
    }
  }
  const QString version = m.captured(2);
  if (version.isEmpty()) {
    return std::nullopt;
  }
  return FirmwarePackageInfo{normalizeFirmwareComponentKey(segment), version, name};
}

FirmwarePackageMap scanFirmwareDir(const QString &directory, const VersionComparator &comparator,
                                   const std::function<void(int)> &onIgnored) {
  const VersionComparator compare =
      comparator ? comparator : VersionComparator(&legacyFirmwareVersionCompare);
  FirmwarePackageMap packages;
  int ignored = 0;
  const QDir dir(directory);
  const QFileInfoList entries =
      directory.isEmpty() || !dir.exists()
          ? QFileInfoList{}
          : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                              QDir::Name);
  for (const QFileInfo &entry : entries) {
    const QString name = entry.fileName();
    if (name.endsWith(QLatin1String(".part"))) {
      continue;  // a download that has not finished
    }
    const std::optional<FirmwarePackageInfo> info =
        entry.isFile() ? parseFirmwarePackage(name) : std::nullopt;
    if (!info) {
      ++ignored;
      continue;
    }
    auto stored = std::find_if(packages.begin(), packages.end(),
                               [&](const auto &pair) { return pair.first == info->componentKey; });
    if (stored == packages.end()) {
      packages.append({info->componentKey, *info});
      continue;
    }
    const int order = compare(info->version, stored->second.version);
    if (order > 0 || (order == 0 && QString::compare(info->fileName, stored->second.fileName) < 0)) {
      stored->second = *info;
    }
  }
  if (onIgnored) {
    onIgnored(ignored);
  }
  return packages;
}

QString removeLettersFromFirmwareVersion(const QString &version) {
  return firmware_version::removeLetters(version);
}

QString _padFirmwareVersion(const QString &version) {
  return firmware_version::padVersion(version);
}

int legacyFirmwareVersionCompare(const QString &a, const QString &b) {
  return firmware_version::compareVersions(a, b);
}

}  // namespace firmware_package_naming
