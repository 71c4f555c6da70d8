#include "mobile_label_editor/setup/editor_unit.h"
#include "core/memory_preferences.h"

#include <qcoro/qcorotask.h>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct DisplayCase {
  EditorUnit unit;
  double mm;
  const char *text;
};

// A store whose every write fails.
class BrokenPreferences : public core::MemoryPreferences {
 protected:
  void write(const QString &, const nlohmann::ordered_json &) override {
    throw core::PreferencesError("disk full");
  }
};

class EditorUnitChoice : public testing::Test {
 protected:
  ~EditorUnitChoice() override { EditorUnitPreference::set(EditorUnit::mm); }
  core::MemoryPreferences store;
  core::ScopedPreferences scoped{store};
};

}  // namespace

TEST(EditorUnitConverter, RoundsHalfAwayFromZeroToTheUnitsDecimals) {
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

TEST(EditorUnitStorage, OnlyTheExactNamesAreUnits) {
  EXPECT_EQ(editor_unit::fromStorage(QStringLiteral("inch")), EditorUnit::inch);
  EXPECT_EQ(editor_unit::fromStorage(QStringLiteral("mm")), EditorUnit::mm);
  EXPECT_EQ(editor_unit::fromStorage(QStringLiteral("Inch")), EditorUnit::mm);
  EXPECT_EQ(editor_unit::fromStorage(std::nullopt), EditorUnit::mm);
}

TEST_F(EditorUnitChoice, ASetUnitIsStoredAndObservedAndLoadedBack) {
  QSignalSpy changed(&EditorUnitPreference::notifier(), &EditorUnitPreference::unitChanged);
  EditorUnitPreference::set(EditorUnit::inch);
  EditorUnitPreference::set(EditorUnit::inch);  // no change, no second notice
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(store.getString(QString::fromLatin1(EditorUnitPreference::StorageKey)), QStringLiteral("inch"));

  EditorUnitPreference::set(EditorUnit::mm);
  store.setString(QString::fromLatin1(EditorUnitPreference::StorageKey), QStringLiteral("inch"));
  QCoro::waitFor(EditorUnitPreference::load());
  EXPECT_EQ(EditorUnitPreference::unit(), EditorUnit::inch);
}

TEST_F(EditorUnitChoice, AFailedWriteKeepsTheNewUnitInEffect) {
  BrokenPreferences broken;
  core::ScopedPreferences brokenScope(broken);
  EditorUnitPreference::set(EditorUnit::inch);
  EXPECT_EQ(EditorUnitPreference::unit(), EditorUnit::inch);
}
