/*
 * Runs one set of expectations against two preference stores, one in memory and one over an INI
 * file, so that either can stand in for the other. The test parameter carries a factory, and the
 * fixture calls it to get a fresh store in a temporary folder before each parameterised test. The
 * separate tests after them cover what the file adds: values that outlive an instance, hand-edited
 * text and writes that fail. The last test swaps the store the whole process uses and checks that
 * the swap ends with its scope.
 */
#include "core/memory_preferences.h"
#include "core/qsettings_preferences.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// One store to run the shared tests on: the name ends up in the test's name, and the factory gets
// a folder that it may ignore, as the memory store does.
struct StoreKind {
  const char *name;
  std::function<std::unique_ptr<core::Preferences>(const QString &dir)> make;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case shows its name instead of
// the raw bytes of the struct.
void PrintTo(const StoreKind &c, std::ostream *os) {
  *os << c.name;
}

class PreferencesStoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override { store = GetParam().make(dir.path()); }
  // Declared before the store, so it is destroyed after it: the folder is still there while a
  // file-backed store shuts down.
  QTemporaryDir dir;
  std::unique_ptr<core::Preferences> store;
};

TEST_P(PreferencesStoreTest, AbsentKeysGiveTheDefaults) {
  EXPECT_FALSE(store->contains("missing"));
  EXPECT_TRUE(store->getBool("missing", true));
  EXPECT_EQ(store->getInt("missing", 9100), 9100);
  EXPECT_EQ(store->getString("missing", "x"), "x");
  EXPECT_EQ(store->getStringList("missing", {"a"}), QStringList{"a"});
}

TEST_P(PreferencesStoreTest, ValuesKeepTheirTypeAndText) {
  // Holds the characters that an INI file or a joined list could take for syntax: comma,
  // semicolon, equals sign, quotes, backslash, line feed and a trailing space, with some non-ASCII
  // text.
  const QString tricky = QStringLiteral("a, b; c=\"d\" \\ e\n中文 |x| ");
  store->setBool("b", false);
  // Minus 2 to the power 32, which does not fit in 32 bits: a store that narrowed to int would
  // lose it.
  store->setInt("i", -4294967296LL);
  store->setString("s", tricky);
  // Text that spells a boolean has to come back as text, so the type must be kept along with the
  // value.
  store->setString("looksLikeBool", "true");
  store->setString("empty", "");
  store->setStringList("l", {"10.0.0.1|Printer, one", "", tricky});
  store->setStringList("emptyList", {});
  store->setStringList("oneItem", {"only"});

  EXPECT_FALSE(store->getBool("b", true));
  EXPECT_EQ(store->getInt("i"), -4294967296LL);
  EXPECT_EQ(store->getString("s"), tricky);
  EXPECT_EQ(store->getString("looksLikeBool"), "true");
  // A stored empty string or empty list counts as present, so the default passed to the getter is
  // not used.
  EXPECT_TRUE(store->contains("empty"));
  EXPECT_EQ(store->getString("empty", "default"), "");
  EXPECT_EQ(store->getStringList("l"), (QStringList{"10.0.0.1|Printer, one", "", tricky}));
  EXPECT_EQ(store->getStringList("emptyList", {"default"}), QStringList{});
  EXPECT_EQ(store->getStringList("oneItem"), QStringList{"only"});
}

// Getters do not convert: the string "1" is refused as an integer, and the integer 1 as a boolean.
// The caller gets PreferencesError, not the default, which is for absent keys.
TEST_P(PreferencesStoreTest, AWrongTypeIsTheStoresError) {
  store->setString("s", "1");
  store->setInt("i", 1);
  store->setStringList("l", {"a"});
  store->setBool("b", true);
  EXPECT_THROW(store->getInt("s"), core::PreferencesError);
  EXPECT_THROW(store->getBool("i"), core::PreferencesError);
  EXPECT_THROW(store->getString("l"), core::PreferencesError);
  EXPECT_THROW(store->getStringList("b"), core::PreferencesError);
  EXPECT_THROW(store->getString("b"), core::PreferencesError);
}

TEST_P(PreferencesStoreTest, RemoveDropsOnlyThatKey) {
  store->setInt("a", 1);
  store->setInt("b", 2);
  store->remove("a");
  // Removing a key that was never set is no error.
  store->remove("never-there");
  EXPECT_FALSE(store->contains("a"));
  EXPECT_EQ(store->getInt("a", 7), 7);
  EXPECT_EQ(store->getInt("b"), 2);
}

TEST_P(PreferencesStoreTest, RealsStayRealsAndAcceptWholeIntegers) {
  store->setDouble("whole", 2.0);
  store->setDouble("half", 0.5);
  store->setInt("int", 3);
  // 2 to the power 53 plus 1, or 9007199254740993, is the first positive integer a double cannot
  // hold; it would round to 9007199254740992.
  store->setInt("huge", (1LL << 53) + 1);
  store->setString("text", "1.5");
  EXPECT_EQ(store->getDouble("missing", 1.0), 1.0);
  EXPECT_EQ(store->getDouble("whole"), 2.0);
  EXPECT_EQ(store->getDouble("half"), 0.5);
  EXPECT_EQ(store->getDouble("int"), 3.0);
  // A real is not an integer, and an integer a double cannot hold is not a real.
  EXPECT_THROW(store->getInt("whole"), core::PreferencesError);
  EXPECT_THROW(store->getDouble("huge"), core::PreferencesError);
  EXPECT_THROW(store->getDouble("text"), core::PreferencesError);
  // NaN is refused when it is set, and the refusal leaves no key behind.
  EXPECT_THROW(store->setDouble("nan", std::nan("")), core::PreferencesError);
  EXPECT_FALSE(store->contains("nan"));
}

// The lambda at the end turns the parameter into the last part of the test name, which may hold
// only letters, digits and underscores, so a new store's name must keep to those.
INSTANTIATE_TEST_SUITE_P(Stores, PreferencesStoreTest,
                         ::testing::Values(StoreKind{"memory",
                                                     [](const QString &) {
                                                       return std::make_unique<core::MemoryPreferences>();
                                                     }},
                                           StoreKind{"qsettings",
                                                     [](const QString &dir) {
                                                       return std::make_unique<core::QSettingsPreferences>(
                                                           dir + "/preferences.ini");
                                                     }}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(QSettingsPreferences, ValuesSurviveANewInstance) {
  QTemporaryDir dir;
  const QString path = dir.filePath("preferences.ini");
  {
    // The inner block destroys the first instance before the second one opens the path, so the
    // values can only come from the file.
    core::QSettingsPreferences first(path);
    first.setBool("compatibility_mode", true);
    first.setInt("compat_printer_port", 9101);
    first.setStringList("mobile_compat_printer_ips", {"10.0.0.5", "10.0.0.6"});
  }
  core::QSettingsPreferences second(path);
  EXPECT_TRUE(second.getBool("compatibility_mode"));
  EXPECT_EQ(second.getInt("compat_printer_port"), 9101);
  EXPECT_EQ(second.getStringList("mobile_compat_printer_ips"), (QStringList{"10.0.0.5", "10.0.0.6"}));
}

TEST(QSettingsPreferences, AHandEditedValueThatIsNotJsonReadsAsText) {
  QTemporaryDir dir;
  const QString path = dir.filePath("preferences.ini");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // QSettings reads keys of the General group without a prefix. The address is not valid JSON and
  // comes back as plain text, while 9100 and true parse as JSON and keep their types.
  file.write("[General]\ncompat_printer_ip=10.0.0.9\ncompat_printer_port=9100\nflag=true\n");
  file.close();
  core::QSettingsPreferences store(path);
  EXPECT_EQ(store.getString("compat_printer_ip"), "10.0.0.9");
  EXPECT_EQ(store.getInt("compat_printer_port"), 9100);
  EXPECT_TRUE(store.getBool("flag"));
}

TEST(QSettingsPreferences, AValueNestedTooDeeplyReadsAsItsTextAndTheOthersStand) {
  QTemporaryDir dir;
  const QString path = dir.filePath("preferences.ini");
  const QString deep = QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']'));
  {
    // Written through QSettings directly, as a file from outside would be. The 100000 levels must
    // not be parsed, and one such value must not spoil the reading of its neighbours.
    QSettings file(path, QSettings::IniFormat);
    file.setValue("deep", deep);
    file.setValue("compat_printer_port", "9100");
  }
  core::QSettingsPreferences store(path);
  EXPECT_EQ(store.getString("deep"), deep);
  EXPECT_EQ(store.getInt("compat_printer_port"), 9100);
}

TEST(QSettingsPreferences, AFailedWriteThrowsAndKeepsTheOldValue) {
  QTemporaryDir dir;
  // The parent "folder" is a plain file, so nothing can be created below it.
  QFile blocker(dir.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Opening the store on an impossible path does not throw; the failure shows at the first write.
  core::QSettingsPreferences store(dir.filePath("blocker/preferences.ini"));
  EXPECT_THROW(store.setInt("compat_printer_port", 1), core::PreferencesError);
  EXPECT_FALSE(store.contains("compat_printer_port"));
}

TEST(QSettingsPreferences, AFailedWriteOverAnOldValueKeepsIt) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("conf");
  ASSERT_TRUE(QDir().mkpath(folder));
  core::QSettingsPreferences store(folder + "/preferences.ini");
  store.setInt("compat_printer_port", 9100);
  // Replace the folder by a plain file: the next atomic replace cannot happen.
  ASSERT_TRUE(QDir(folder).removeRecursively());
  QFile blocker(folder);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_THROW(store.setInt("compat_printer_port", 1), core::PreferencesError);
  // The value in memory must match what was last saved: after the failed write the getter still
  // gives 9100, not 1, and after the failed remove the key is still there.
  EXPECT_EQ(store.getInt("compat_printer_port"), 9100);
  EXPECT_THROW(store.remove("compat_printer_port"), core::PreferencesError);
  EXPECT_EQ(store.getInt("compat_printer_port"), 9100);
}

TEST(Preferences, ScopedStoreReplacesTheProcessStore) {
  core::MemoryPreferences memory;
  {
    // The scoped object refers to the caller's store and does not copy it: the addresses match
    // inside the block, and the value written there is still in memory after it.
    core::ScopedPreferences scoped(memory);
    core::preferences().setString("k", "v");
    EXPECT_EQ(&core::preferences(), &memory);
  }
  EXPECT_EQ(memory.getString("k"), "v");
  EXPECT_NE(&core::preferences(), &memory);
}

}  // namespace
