// Firmware folder entries, their stored form and the legacy lists; the legacy
// folder's move in temporary folders.
#include "firmware/firmware_default_dir.h"
#include "firmware/firmware_path_entries.h"
#include "firmware/firmware_route_config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace entries = firmware_path_entries;
using E = FirmwarePathEntry;
using L = FirmwarePathEntries;

const QString a = QStringLiteral("a");
const QString b = QStringLiteral("b");
const QString D;  // the default folder

// Turns a list into readable text, so that a failed comparison names the input that caused it.
std::string entriesText(const L &list) {
  QStringList parts;
  for (const E &e : list) {
    parts << e.toString();
  }
  return parts.join(QStringLiteral(", ")).toStdString();
}

// The first entry of a path wins and so does the first selection. In the second case the later a
// is dropped together with its selection; nothing is selected then, so the default takes over. The
// default is added when absent and moved to the front when it stands elsewhere.
TEST(FirmwarePathEntries, NormaliseKeepsTheDefaultFirstAndOneSelection) {
  const std::pair<L, L> cases[] = {
      {{{a, true}, {a, false}, {b, true}}, {{D, false}, {a, true}, {b, false}}},
      {{{a, false}, {a, true}}, {{D, true}, {a, false}}},  // the selected duplicate is dropped
      {{}, {{D, true}}},
      {{{D, false}, {D, true}}, {{D, true}}},
      {{{b, false}, {D, true}, {a, true}}, {{D, true}, {b, false}, {a, false}}},
  };
  for (const auto &[in, out] : cases) {
    EXPECT_EQ(entries::normalizeFirmwarePathEntries(in), out) << entriesText(in);
  }
}

TEST(FirmwarePathEntries, AppendRemoveAndSelect) {
  const L start{{D, true}};
  // The path is trimmed before it is stored, and the new entry takes the selection from the
  // default.
  EXPECT_EQ(entries::appendFirmwarePath(start, QStringLiteral("  a  ")), (L{{D, false}, {a, true}}));
  const L two{{D, false}, {a, false}, {b, true}};
  // Appending a path already in the list only selects it. A blank path, in the next check, changes
  // nothing.
  EXPECT_EQ(entries::appendFirmwarePath(two, a), (L{{D, false}, {a, true}, {b, false}}));  // no second entry
  EXPECT_EQ(entries::appendFirmwarePath(two, QStringLiteral("   ")), two);
  // Index 0 is the default folder, which cannot be removed; -1 and 3 lie outside the three
  // entries. All of them return the list unchanged.
  for (int index : {0, -1, 3}) {
    EXPECT_EQ(entries::removeFirmwarePath(two, index), two) << index;
  }
  // Removing the selected entry hands the selection to the default, while removing another one
  // leaves the selection where it was.
  EXPECT_EQ(entries::removeFirmwarePath(two, 2), (L{{D, true}, {a, false}}));  // the selected one goes
  EXPECT_EQ(entries::removeFirmwarePath(two, 1), (L{{D, false}, {b, true}}));
  EXPECT_EQ(entries::selectFirmwarePath(two, 1), (L{{D, false}, {a, true}, {b, false}}));
  // An index out of range matches no entry, so the old selection is lost and the default gets it;
  // the list is not returned unchanged as it is on removal.
  EXPECT_EQ(entries::selectFirmwarePath(two, 9), (L{{D, true}, {a, false}, {b, false}}));
}

TEST(FirmwarePathEntries, StoredTextsAndTheirDecoding) {
  EXPECT_EQ(entries::encodeFirmwarePathEntries(entries::defaultFirmwarePathEntries()),
            QStringList{QStringLiteral(R"({"path":"","selected":true})")});
  // Broken JSON and a path that is not a string cost the entry. A selected value that is text and
  // not a boolean costs only the selection, so a stays unselected and the default is chosen.
  const QStringList stored{QStringLiteral("not json"), QStringLiteral(R"({"path":5,"selected":true})"),
                           QStringLiteral(R"({"path":"a","selected":"true"})")};
  EXPECT_EQ(entries::decodeFirmwarePathEntries(stored), (L{{D, true}, {a, false}}));
  // No stored list, an empty one and one without a usable entry all give no result, which differs
  // from a list holding just the default.
  EXPECT_FALSE(entries::decodeFirmwarePathEntries(std::nullopt));
  EXPECT_FALSE(entries::decodeFirmwarePathEntries(QStringList{}));
  EXPECT_FALSE(entries::decodeFirmwarePathEntries(QStringList{QStringLiteral("[1]")}));
  // An entry nested deeper than outside JSON may be is left out; the others stay.
  const QString deep = QStringLiteral(R"({"path":"/deep","selected":true,"x":)") +
                       QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']')) +
                       QLatin1Char('}');
  // The second text nests 100000 lists. It must be dropped before its selected path can count,
  // leaving the selection with a.
  EXPECT_EQ(entries::decodeFirmwarePathEntries(
                QStringList{QStringLiteral(R"({"path":"a","selected":true})"), deep}),
            (L{{D, false}, {a, true}}));
  const L round{{D, false}, {a, true}};
  EXPECT_EQ(entries::decodeFirmwarePathEntries(entries::encodeFirmwarePathEntries(round)), round);
}

// The number of flags decides how they are read. One more than the paths means the first belongs
// to the default folder, as with 0,1,0 for a and b; an equal number gives one to each path. Any
// other number drops the paths and reports a mismatch.
TEST(FirmwarePathEntries, LegacyListsMigrate) {
  struct Case {
    QStringList flags;
    QStringList paths;
    L out;
    bool mismatch;
  };
  const Case cases[] = {
      {{"0", "1", "0"}, {"a", "b"}, {{D, false}, {a, true}, {b, false}}, false},
      {{"1", "0"}, {"a", "b"}, {{D, false}, {a, true}, {b, false}}, false},
      {{"1"}, {"a", "b"}, {{D, true}}, true},
      {{"1", "0"}, {"  ", "a", ""}, {{D, true}, {a, false}}, false},  // blank paths dropped before counting
      {{"1"}, {}, {{D, true}}, false},
  };
  for (const Case &c : cases) {
    const FirmwarePathMigration m = entries::migrateLegacyFirmwarePaths(c.flags, c.paths);
    EXPECT_EQ(m.entries, c.out) << c.paths.join(',').toStdString();
    EXPECT_EQ(m.lengthMismatch, c.mismatch) << c.paths.join(',').toStdString();
  }
  // A missing flag list counts as empty: one path and no flag do not fit.
  EXPECT_TRUE(entries::migrateLegacyFirmwarePaths(std::nullopt, QStringList{a}).lengthMismatch);
}

// The legacy and target folders have different parents, neither of which exists until a test
// creates it.
class LegacyFolderMove : public ::testing::Test {
 protected:
  // The rename hook is shared by the whole process, so the replacement must not outlast the test.
  void TearDown() override { firmware_default_dir::setRenameDirectory({}); }
  QString legacy() const { return root.filePath(QStringLiteral("work/Firmware")); }
  QString target() const { return root.filePath(QStringLiteral("cache/Firmware")); }
  void put(const QString &folder, const char *name) {
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile f(QDir(folder).filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pkg");
  }
  QTemporaryDir root;
};

// The steps build on each other: each call meets the folders as the one before left them, so their
// order matters.
TEST_F(LegacyFolderMove, OutcomesOfTheMove) {
  // This name has no version and the wrong ending, so the folder holds no package and counts as no
  // legacy folder.
  put(legacy(), "QvSeriesBsp.zip");
  EXPECT_EQ(firmware_default_dir::migrateLegacyFirmwareDir(legacy(), target()),
            FirmwareDirMigrationResult::skippedNoLegacy);
  EXPECT_EQ(firmware_default_dir::migrateLegacyFirmwareDir(legacy(), legacy()),
            FirmwareDirMigrationResult::skippedNoLegacy);

  put(legacy(), "QvSeriesBspV1.0.tar.bz2");
  // One unrelated file is enough to stop the move, so nothing in the target is overwritten or
  // mixed, and the package stays in the legacy folder.
  put(target(), "other.txt");
  EXPECT_EQ(firmware_default_dir::migrateLegacyFirmwareDir(legacy(), target()),
            FirmwareDirMigrationResult::skippedTargetNotEmpty);
  EXPECT_TRUE(QFile::exists(QDir(legacy()).filePath(QStringLiteral("QvSeriesBspV1.0.tar.bz2"))));

  ASSERT_TRUE(QDir(target()).removeRecursively());
  ASSERT_TRUE(QDir().mkpath(target()));  // empty: replaced by the moved folder
  // Makes the rename fail as it does between two volumes, which one temporary folder cannot show
  // by itself.
  firmware_default_dir::setRenameDirectory([](const QString &, const QString &, QString *error) {
    *error = QStringLiteral("cross-device link");
    return false;
  });
  EXPECT_EQ(firmware_default_dir::migrateLegacyFirmwareDir(legacy(), target()),
            FirmwareDirMigrationResult::skippedCrossVolume);
  EXPECT_TRUE(QDir(target()).exists());  // made again for the packages to come
  EXPECT_TRUE(QFile::exists(QDir(legacy()).filePath(QStringLiteral("QvSeriesBspV1.0.tar.bz2"))));

  // An empty function brings back the real rename. The same folders now move, which shows that the
  // failed attempt left them fit for another try.
  firmware_default_dir::setRenameDirectory({});
  EXPECT_EQ(firmware_default_dir::migrateLegacyFirmwareDir(legacy(), target()),
            FirmwareDirMigrationResult::migrated);
  EXPECT_TRUE(QFile::exists(QDir(target()).filePath(QStringLiteral("QvSeriesBspV1.0.tar.bz2"))));
  EXPECT_FALSE(QDir(legacy()).exists());
}

TEST(FirmwareRouteConfigView, DisabledViewReadsNothingAndRefusesWrites) {
  const FirmwareRouteConfig config = FirmwareRouteConfig::disabled();
  EXPECT_FALSE(config.readFlag(QStringLiteral("fwRoutingEnabled")).has_value());
  // Caught by hand because the message is checked too. An exception of another type is not caught
  // here, so it also fails the test.
  try {
    config.setRoutingEnabled(true);
    ADD_FAILURE() << "the disabled view wrote";
  } catch (const std::logic_error &e) {
    EXPECT_STREQ(e.what(), "FirmwareRouteConfig.disabled() 是只读的默认值视图，不能写入");
  }
}

}  // namespace
