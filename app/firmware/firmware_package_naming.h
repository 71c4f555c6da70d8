#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// Firmware package file names ("QvSeriesBspV2.0.1.tar.bz2"), the folder scan that keeps
// one package per component, and the padded-text version order.
namespace firmware_package_naming {

inline constexpr const char *kFirmwarePackageNamePattern =
    R"(^QvSeries(.+?)(?:Package)?V([\d.]+[A-Za-z0-9]*)\.tar\.bz2$)";
inline constexpr const char *_kComponentSegmentPattern = "^[A-Za-z][A-Za-z0-9]*$";

// One recognised package file.
struct FirmwarePackageInfo {
  QString componentKey;
  QString version;  // as in the file name, letters included
  QString fileName;

  // The version without ASCII letters.
  QString normalizedVersion() const;
  // componentKey + "Version" ("BspVersion").
  QString versionFieldKey() const;
  QString toString() const;
  bool operator==(const FirmwarePackageInfo &) const = default;
};

// Component key to package, in the order the keys were first met.
using FirmwarePackageMap = QList<std::pair<QString, FirmwarePackageInfo>>;
using VersionComparator = std::function<int(const QString &, const QString &)>;

// "AppQv" files the application package under "Qv"; every other key stays.
QString normalizeFirmwareComponentKey(const QString &key);
std::optional<FirmwarePackageInfo> parseFirmwarePackage(const QString &name);

// The direct entries of a folder: ".part" files are skipped uncounted, folders and
// other files are counted as ignored (onIgnored is called once, also with 0). Of two
// packages of one component the newer by the comparator stays; on a tie the name that
// sorts first. A missing or unreadable folder gives an empty map.
FirmwarePackageMap scanFirmwareDir(const QString &directory, const VersionComparator &comparator = {},
                                   const std::function<void(int)> &onIgnored = {});

QString removeLettersFromFirmwareVersion(const QString &version);
// Every dot-separated segment read as an integer (0 when it is none), written with
// at least three digits: "1.7.10" -> "001.007.010", "2..5" -> "002.000.005".
QString _padFirmwareVersion(const QString &version);
// Letters removed, both sides padded, the texts compared: -1, 0 or 1.
int legacyFirmwareVersionCompare(const QString &a, const QString &b);

}  // namespace firmware_package_naming
