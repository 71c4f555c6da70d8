/*
 * Checks how millimetres are shown as text in either unit and how the chosen unit is kept between
 * runs. The converter tests are plain tables of values, while the preference tests replace the
 * current preferences store with one of their own through a scope object. The preference is a
 * single shared instance, so its unit outlives a test and the fixture sets it back to mm. Stores
 * that throw on write or read show that the choice still works in memory, with the failure going
 * to the console log.
 */
#include "mobile_label_editor/setup/editor_unit.h"
#include "core/memory_preferences.h"
#include "core/sdk_log.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The value is in millimetres for both units; the unit decides the conversion and the number of
// decimals.
struct DisplayCase {
  EditorUnit unit;
  double mm;
  const char *text;
};

// A store whose every write fails.
class BrokenPreferences : public core::MemoryPreferences {
 protected:
  // Reads still come from the memory store; writing alone throws.
  void write(const QString &, const nlohmann::ordered_json &) override {
    throw core::PreferencesError("disk full");
  }
};

// The store is declared before the scope that installs it, so the scope is destroyed first and
// never refers to a dead store.
class EditorUnitChoice : public testing::Test {
 protected:
  // The destructor body runs before the members are destroyed, so a write caused by this reset
  // still lands in the test's own store.
  ~EditorUnitChoice() override { EditorUnitPreference::instance().setUnit(EditorUnit::mm); }
  core::MemoryPreferences store;
  core::ScopedPreferences scoped{store};
};

}  // namespace

TEST(EditorUnitConverter, RoundsHalfAwayFromZeroToTheUnitsDecimals) {
  // mm has one decimal and inch three. 2.25 gives "2.3", where rounding half to even would give
  // "2.2"; 0.0127 mm is 0.0005 in and becomes "0.001". A small negative value that rounds to zero
  // loses its sign: -0.04 is "0.0".
  const DisplayCase cases[] = {
      {EditorUnit::mm, 50, "50.0"},      {EditorUnit::inch, 50, "1.969"},
      {EditorUnit::mm, 10.05, "10.1"},   {EditorUnit::mm, -10.05, "-10.1"},
      {EditorUnit::inch, 25.4, "1.000"}, {EditorUnit::inch, 0.0127, "0.001"},
      {EditorUnit::mm, -0.04, "0.0"},    {EditorUnit::inch, 12.7, "0.500"},
      {EditorUnit::mm, 2.25, "2.3"},
  };
  for (const DisplayCase &c : cases) {
    EXPECT_EQ(EditorUnitConverter::displayText(c.unit, c.mm), QString::fromLatin1(c.text))
        << c.mm << (c.unit == EditorUnit::inch ? " in" : " mm");
  }
}

TEST(EditorUnitConverter, CompactTextsDropNeedlessDecimals) {
  EXPECT_EQ(EditorUnitConverter::compactDisplayText(EditorUnit::mm, 50), QStringLiteral("50"));
  EXPECT_EQ(EditorUnitConverter::compactDisplayText(EditorUnit::mm, 50.25), QStringLiteral("50.3"));
  EXPECT_EQ(EditorUnitConverter::compactDisplayText(EditorUnit::inch, 12.7), QStringLiteral("0.5"));
  // 104 / 25.4 is 4.09448, so three decimals are kept when none of them is a trailing zero.
  EXPECT_EQ(EditorUnitConverter::compactDisplayText(EditorUnit::inch, 104), QStringLiteral("4.094"));
}

// The comparison minds the case. Another spelling or a missing value falls back to mm instead of
// failing.
TEST(EditorUnitStorage, OnlyTheExactNamesAreUnits) {
  EXPECT_EQ(editor_unit::fromStorage(QStringLiteral("inch")), EditorUnit::inch);
  EXPECT_EQ(editor_unit::fromStorage(QStringLiteral("mm")), EditorUnit::mm);
  EXPECT_EQ(editor_unit::fromStorage(QStringLiteral("Inch")), EditorUnit::mm);
  EXPECT_EQ(editor_unit::fromStorage(std::nullopt), EditorUnit::mm);
}

TEST_F(EditorUnitChoice, ASetUnitIsStoredAndObservedAndLoadedBack) {
  // The spy has to be connected before the first change. The unit is mm at this point, so setting
  // inch is a real change.
  QSignalSpy changed(&EditorUnitPreference::instance(), &EditorUnitPreference::unitChanged);
  EditorUnitPreference::instance().setUnit(EditorUnit::inch);
  EditorUnitPreference::instance().setUnit(EditorUnit::inch);  // no change, no second notice
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(store.getString(EditorUnitPreference::kPreferenceKey), QStringLiteral("inch"));

  EditorUnitPreference::instance().setUnit(EditorUnit::mm);
  // Written past the preference on purpose: the unit in effect is mm and the stored one inch, so
  // the check after load() can pass only if the store was read.
  store.setString(EditorUnitPreference::kPreferenceKey, QStringLiteral("inch"));
  EditorUnitPreference::instance().load();
  EXPECT_EQ(EditorUnitPreference::instance().unit(), EditorUnit::inch);
  store.setString(EditorUnitPreference::kPreferenceKey, QStringLiteral("Inch"));  // unknown: mm
  EditorUnitPreference::instance().load();
  EXPECT_EQ(EditorUnitPreference::instance().unit(), EditorUnit::mm);
}

TEST_F(EditorUnitChoice, AFailedWriteKeepsTheNewUnitInEffect) {
  BrokenPreferences broken;
  // Lies over the fixture's scope and ends with the test body, so the reset in the fixture's
  // destructor meets a working store again.
  core::ScopedPreferences brokenScope(broken);
  // The write error must stay inside this call; an exception escaping it would fail the test
  // before the unit is compared.
  EditorUnitPreference::instance().setUnit(EditorUnit::inch);
  EXPECT_EQ(EditorUnitPreference::instance().unit(), EditorUnit::inch);
}

namespace {
// A store that can neither be read nor written.
class UnreadableUnitPreferences : public BrokenPreferences {
 public:
  // Claims to hold any key, so a caller that asks before reading still reaches the read that
  // throws.
  bool contains(const QString &) const override { return true; }

 protected:
  std::optional<nlohmann::ordered_json> read(const QString &) const override {
    throw core::PreferencesError("the preferences file is damaged");
  }
};

// The console lines written while it lives.
class UnitConsoleCapture {
 public:
  // Sends the console log to a temporary file, which the C library removes when it is closed.
  UnitConsoleCapture() : _file(std::tmpfile()) { sdk_func::setConsoleSink(_file); }
  ~UnitConsoleCapture() {
    // The sink goes back to stderr before the file is closed, so that no later log line is written
    // to a closed file.
    sdk_func::setConsoleSink(stderr);
    std::fclose(_file);
  }
  QString text() const {
    // Buffered lines are flushed before the position moves to the start. Reading then runs to the
    // end of the file, after which C allows writing to it again.
    std::fflush(_file);
    std::rewind(_file);
    QByteArray bytes;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, _file)) {
      bytes.append(buffer, qsizetype(n));
    }
    // Decoded once all bytes are together, as a multi-byte character may be split between two
    // reads.
    return QString::fromUtf8(bytes);
  }

 private:
  std::FILE *_file;
};
}  // namespace

TEST(EditorUnitConverter, CompactTextsOfTheRoundedValue) {
  // Decimals are dropped after rounding: 49.96 becomes 50.0 and then "50", and 0.04 becomes "0".
  // The last two inch values are the paper limit of 500 mm and the largest width below it, which
  // stay distinct as 19.685 and 19.681.
  const DisplayCase cases[] = {
      {EditorUnit::mm, 49.96, "50"},     {EditorUnit::mm, 0.04, "0"},         {EditorUnit::mm, 50.25, "50.3"},
      {EditorUnit::inch, 12.7, "0.5"},   {EditorUnit::inch, 104, "4.094"},    {EditorUnit::inch, 25.4, "1"},
      {EditorUnit::inch, 500, "19.685"}, {EditorUnit::inch, 499.9, "19.681"},
  };
  for (const DisplayCase &c : cases) {
    EXPECT_EQ(EditorUnitConverter::compactDisplayText(c.unit, c.mm), QString::fromLatin1(c.text)) << c.mm;
  }
  EXPECT_EQ(editor_unit::fromStorage(QStringLiteral("")), EditorUnit::mm);
  EXPECT_EQ(editor_unit::fromStorage(QStringLiteral("MM")), EditorUnit::mm);
}

TEST_F(EditorUnitChoice, SettingTheCurrentUnitWritesNothing) {
  EditorUnitPreference::instance().setUnit(EditorUnit::mm);
  // The key is still absent, so an unchanged unit leaves the store untouched and a default isn't
  // recorded as a choice.
  EXPECT_FALSE(store.contains(EditorUnitPreference::kPreferenceKey));
}

TEST_F(EditorUnitChoice, AFailingStoreFallsBackAndLogsAndTheOldValueReturnsAfterARestart) {
  store.setString(EditorUnitPreference::kPreferenceKey, QStringLiteral("mm"));
  UnitConsoleCapture console;
  {
    UnreadableUnitPreferences failing;
    core::ScopedPreferences failingScope(failing);
    // The write fails but inch is in effect, so the fallback of the following load() to mm is
    // visible. The second setUnit is then a real change again and not a repeat.
    EditorUnitPreference::instance().setUnit(EditorUnit::inch);
    EditorUnitPreference::instance().load();
    EXPECT_EQ(EditorUnitPreference::instance().unit(), EditorUnit::mm);
    EditorUnitPreference::instance().setUnit(EditorUnit::inch);
    EXPECT_EQ(EditorUnitPreference::instance().unit(), EditorUnit::inch);
  }
  const QString lines = console.text();
  // The prefix up to the colon is compared, and the reason that follows it is left open.
  EXPECT_TRUE(lines.contains(QStringLiteral("[EditorUnit] 读取显示单位偏好失败，回落毫米: ")))
      << lines.toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("[EditorUnit] 保存显示单位偏好失败: "))) << lines.toStdString();
  // The good store still holds "mm", since the failed writes went to the other one.
  core::ScopedPreferences restarted(store);
  EditorUnitPreference::instance().load();  // the next start reads what was stored before
  EXPECT_EQ(EditorUnitPreference::instance().unit(), EditorUnit::mm);
}
