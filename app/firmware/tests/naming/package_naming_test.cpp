// Package names, the two version orders side by side and the folder scan.
#include "firmware/firmware_package_naming.h"
#include "firmware/firmware_version_compare.h"
#include "firmware/upgrade_fw_controller.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace naming = firmware_package_naming;

// One file name and what the parser should make of it. When component is null the other
// expectations are null too, and the test must not read them.
struct NameCase {
  const char *name;
  const char *component;  // nullptr: not a package
  const char *version;
  const char *normalized;
  const char *field;
};

// The component is what remains without a leading "App" and a trailing "Package": AppQvPackage
// gives Qv, RtPackage gives Rt and Bsp stays as it is. The version is kept as written, while its
// normalised form loses letters, so 2.0.1b becomes 2.0.1.
TEST(FirmwarePackageName, RecognisesPackagesByTheirName) {
  const NameCase cases[] = {
      {"QvSeriesAppQvPackageV1.7.3.5.tar.bz2", "Qv", "1.7.3.5", "1.7.3.5", "QvVersion"},
      {"QvSeriesRtPackageV1.0.tar.bz2", "Rt", "1.0", "1.0", "RtVersion"},
      {"QvSeriesBspV2.0.1b.tar.bz2", "Bsp", "2.0.1b", "2.0.1", "BspVersion"},
      {"QvSeriesSorvelPackageV3.tar.bz2", "Sorvel", "3", "3", "SorvelVersion"},
      {"QvSeriesBspv2.0.tar.bz2", nullptr, nullptr, nullptr, nullptr},     // lower-case v
      {"QvSeriesBspV2.0.tar.gz", nullptr, nullptr, nullptr, nullptr},      // not bzip2
      {"QvSeriesApp-QvV1.0.tar.bz2", nullptr, nullptr, nullptr, nullptr},  // hyphen in the component
      {"QvSeriesVideoPackageV1.0.tar.bz2", nullptr, nullptr, nullptr, nullptr},
      {"QvSeriesMyVIDEOV1.0.tar.bz2", nullptr, nullptr, nullptr, nullptr},  // the excluded word in any case
      {"QvSeries1BspV1.0.tar.bz2", nullptr, nullptr, nullptr, nullptr},  // component must start with a letter
      {"xQvSeriesBspV1.0.tar.bz2", nullptr, nullptr, nullptr, nullptr},
  };
  for (const NameCase &c : cases) {
    const auto info = naming::parseFirmwarePackage(QString::fromUtf8(c.name));
    if (!c.component) {
      EXPECT_FALSE(info.has_value()) << c.name;
      // Leaves before the checks below, which would dereference an empty result.
      continue;
    }
    ASSERT_TRUE(info.has_value()) << c.name;
    EXPECT_EQ(info->componentKey, QString::fromUtf8(c.component)) << c.name;
    EXPECT_EQ(info->version, QString::fromUtf8(c.version)) << c.name;
    EXPECT_EQ(info->normalizedVersion(), QString::fromUtf8(c.normalized)) << c.name;
    EXPECT_EQ(info->versionFieldKey(), QString::fromUtf8(c.field)) << c.name;
    EXPECT_EQ(info->fileName, QString::fromUtf8(c.name));
  }
}

// Expected sign of comparing a with b: numeric for comparing the parts as numbers, padded for
// comparing the zero-padded texts.
struct OrderCase {
  const char *a;
  const char *b;
  int numeric;
  int padded;
};

// The orders part in two places. 1.2 pads to 001.002, a prefix of 001.002.000, so it sorts lower,
// while numerically the missing part counts as 0. 1.1000 pads to 001.1000, which as text is below
// 001.999 because 1 sorts before 9.
TEST(FirmwareVersionOrder, NumericAndPaddedComparisonsSideBySide) {
  const OrderCase cases[] = {
      {"1.2", "1.2.0", 0, -1},   {"1.1000", "1.999", 1, -1}, {"V2.0", "1.9.9", 1, 1},
      {"", "0", 0, 0},           {"1.10", "1.9", 1, 1},      {"1.2.3a", "1.2.3b", 0, 0},
      {"1.2.10", "1.2.9", 1, 1}, {"2..5", "2.0.5", 0, 0},    {"0010", "10", 0, 0},
  };
  for (const OrderCase &c : cases) {
    const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
    EXPECT_EQ(firmware_version_compare::compareFirmwareVersions(a, b), c.numeric) << c.a << " vs " << c.b;
    EXPECT_EQ(naming::legacyFirmwareVersionCompare(a, b), c.padded) << c.a << " vs " << c.b;
    // The controller's own comparison must follow the padded order, so a change to one has to be
    // made in both.
    EXPECT_EQ(UpgradeFWController::compareVersions(a, b), c.padded) << c.a << " vs " << c.b;
  }
}

// Letters are taken out before the parts are read, so the digits around them join: 1.2b3rc becomes
// 1.23 with the numbers 1 and 23, and the letters collect in the suffix brc. An empty version
// still has one number, 0.
TEST(FirmwareVersionOrder, ParsedVersionKeepsItsSuffixApart) {
  const auto v = firmware_version_compare::parseFirmwareVersion(QStringLiteral("1.2b3rc"));
  EXPECT_EQ(v.suffix, QStringLiteral("brc"));
  EXPECT_EQ(v.numbers, (QList<qint64>{1, 23}));
  EXPECT_EQ(v.toString(), QStringLiteral("FirmwareVersion(1.2b3rc → 1.23 [brc])"));
  EXPECT_EQ(firmware_version_compare::parseFirmwareVersion(QString()).numbers, QList<qint64>{0});
  EXPECT_EQ(naming::_padFirmwareVersion(QStringLiteral("2..5")), QStringLiteral("002.000.005"));
  EXPECT_EQ(UpgradeFWController::padVersion(QStringLiteral("1.7.10")), QStringLiteral("001.007.010"));
  EXPECT_EQ(UpgradeFWController::removeLettersFromVersion(QStringLiteral("V1.2b")), QStringLiteral("1.2"));
}

// Every test gets its own temporary folder. The scan judges files by name, so one byte of content
// is enough for a package.
class FirmwareScan : public ::testing::Test {
 protected:
  void touch(const char *name) {
    QFile f(dir.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  // Sets the count to -1 first, so a report that never comes cannot pass for zero, and checks that
  // the scan reports exactly once, whatever it finds.
  naming::FirmwarePackageMap scan(const QString &path, int *ignored,
                                  const naming::VersionComparator &cmp = {}) {
    *ignored = -1;
    int calls = 0;
    auto out = naming::scanFirmwareDir(path, cmp, [&](int n) {
      *ignored = n;
      ++calls;
    });
    EXPECT_EQ(calls, 1);
    return out;
  }
  QTemporaryDir dir;
};

TEST_F(FirmwareScan, SkipsPartFilesAndCountsWhatItCannotUse) {
  touch("QvSeriesBspV2.0.tar.bz2.part");
  touch("readme.txt");
  touch("QvSeriesBspV1.9.tar.bz2");
  touch("QvSeriesAppQvPackageV1.7.3.5.tar.bz2");
  // The name is that of a proper package, so this entry can be refused only for being a folder.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("QvSeriesOsV1.0.tar.bz2")));  // a folder
  int ignored = 0;
  const auto packages = scan(dir.path(), &ignored);
  EXPECT_EQ(ignored, 2);  // the folder and readme.txt; the .part file is not counted
  ASSERT_EQ(packages.size(), 2);
  QStringList keys;
  for (const auto &p : packages) {
    keys << p.first;
  }
  // Sorted so that the test does not depend on the order in which the scan returns the components.
  keys.sort();
  EXPECT_EQ(keys, (QStringList{QStringLiteral("Bsp"), QStringLiteral("Qv")}));
}

// Both orders put 1.10 above 1.9, as 010 is greater than 009 in the padded form too. 1.2.3a and
// 1.2.3b tie in both because letters do not count, so the file name decides and the one ending in
// a stays.
TEST_F(FirmwareScan, KeepsTheNewerPackageAndOnATieTheNameThatSortsFirst) {
  touch("QvSeriesBspV1.9.tar.bz2");
  touch("QvSeriesBspV1.10.tar.bz2");
  touch("QvSeriesRtPackageV1.2.3b.tar.bz2");
  touch("QvSeriesRtPackageV1.2.3a.tar.bz2");
  // Runs once with no comparator, which leaves the scan to its default, and once with the numeric
  // one; the result must not differ.
  for (const naming::VersionComparator &cmp :
       {naming::VersionComparator{},
        naming::VersionComparator(&firmware_version_compare::compareFirmwareVersions)}) {
    int ignored = 0;
    const auto packages = scan(dir.path(), &ignored, cmp);
    EXPECT_EQ(ignored, 0);
    ASSERT_EQ(packages.size(), 2);
    for (const auto &[key, info] : packages) {
      if (key == QLatin1String("Bsp")) {
        EXPECT_EQ(info.version, QStringLiteral("1.10"));
      } else {
        EXPECT_EQ(info.fileName, QStringLiteral("QvSeriesRtPackageV1.2.3a.tar.bz2"));
      }
    }
  }
}

// A missing folder is no error: the map is empty and the report still comes, with 0.
TEST_F(FirmwareScan, MissingFolderGivesNothingAndReportsZero) {
  int ignored = 0;
  EXPECT_TRUE(scan(dir.filePath(QStringLiteral("missing")), &ignored).isEmpty());
  EXPECT_EQ(ignored, 0);
}

}  // namespace
