// The quick-access list: what the preference holds after stars are added and removed,
// how a damaged stored list is read, and what is announced.
#include "sidebar_model/quick_access_controller.h"

#include "core/memory_preferences.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Every test starts with its own empty in-memory preferences and a controller on which onInit()
// has not run yet, so a test can fill the stored list first.
class QuickAccessStore : public ::testing::Test {
 protected:
  QStringList stored() const { return prefs.getStringList(QuickAccessController::PreferenceKey); }
  // Gives the set flags by ascending index. The order in which stars were added shows only in
  // stored().
  QList<int> flagged() const {
    QList<int> on;
    for (int i = 0; i < controller.quickAccessFlags.size(); ++i) {
      if (controller.quickAccessFlags[i])
        on << i;
    }
    return on;
  }

  // The declaration order matters: the preferences exist before the controller that uses them, and
  // are destroyed after it.
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  QuickAccessController controller;
};

TEST_F(QuickAccessStore, StarsAreStoredInTheOrderAdded) {
  controller.onInit();
  EXPECT_FALSE(prefs.contains(QuickAccessController::PreferenceKey));
  ASSERT_EQ(controller.functionTitles.size(), 33);
  EXPECT_EQ(controller.functionTitles[2], QStringLiteral("Darkness"));
  EXPECT_EQ(controller.functionTitles[31], QStringLiteral("Sending Area"));
  // Starring 2 and then 0 tells the two views apart: the preference keeps "2", "0" as added, while
  // the flags read 0, 2.
  controller.saveQuickAccess(2);
  controller.saveQuickAccess(0);
  EXPECT_EQ(stored(), (QStringList{"2", "0"}));
  EXPECT_EQ(flagged(), (QList<int>{0, 2}));
  controller.deleteQuickAccess(2);
  EXPECT_EQ(stored(), (QStringList{"0"}));
  EXPECT_EQ(flagged(), (QList<int>{0}));
}

TEST_F(QuickAccessStore, AStartReadsTheStoredList) {
  prefs.setStringList(QuickAccessController::PreferenceKey, {"10", "31"});
  QSignalSpy spy(&controller, &QuickAccessController::changed);
  controller.onInit();
  EXPECT_EQ(flagged(), (QList<int>{10, 31}));
  // One signal covers the whole list, not one for each of the two entries.
  EXPECT_EQ(spy.count(), 1);
}

TEST_F(QuickAccessStore, WithoutAStoredListNothingIsAnnouncedOrWritten) {
  QSignalSpy spy(&controller, &QuickAccessController::changed);
  controller.onInit();
  // Removing a function that was never starred must not create the key with an empty list.
  controller.deleteQuickAccess(4);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_FALSE(prefs.contains(QuickAccessController::PreferenceKey));
}

// A list written by an older program or edited by hand: duplicates must not bring a
// removed function back, and entries that name no function are left out.
TEST_F(QuickAccessStore, ADamagedStoredListIsReadSafely) {
  struct Case {
    const char *name;
    QStringList stored;
    int removed;
    QStringList after;
    QList<int> flags;
  };
  // The 33 functions have indexes 0 to 32, so "33" is the first one out of range. Removing -1
  // matches no function, so that case shows the reading alone: the skipped entries also leave the
  // preference, which ends as {"12"}.
  const Case cases[] = {
      {"duplicate removed with every copy", {"3", "5", "3"}, 3, {"5"}, {5}},
      {"out of range and not decimal skipped", {"33", "-1", "x", " 7", "0x4", "12"}, -1, {"12"}, {12}},
      {"empty entry skipped", {"", "1"}, 1, {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    prefs.setStringList(QuickAccessController::PreferenceKey, c.stored);
    // The same controller is initialised again for each case, so onInit() has to replace the
    // flags. Flag 5 left by the first case would break the second, which expects only 12.
    controller.onInit();
    controller.deleteQuickAccess(c.removed);
    EXPECT_EQ(stored(), c.after);
    EXPECT_EQ(flagged(), c.flags);
    // A fresh start reads the same.
    QuickAccessController restarted;
    restarted.onInit();
    EXPECT_EQ(restarted.quickAccessFlags, controller.quickAccessFlags);
  }
}

TEST_F(QuickAccessStore, SavingAFunctionTwiceStoresItOnce) {
  controller.onInit();
  controller.saveQuickAccess(8);
  controller.saveQuickAccess(8);
  EXPECT_EQ(stored(), (QStringList{"8"}));
  controller.deleteQuickAccess(8);
  // A second stored copy of 8 would survive the single removal and show up here as a set flag
  // after the restart.
  QuickAccessController restarted;
  restarted.onInit();
  EXPECT_TRUE(flagged().isEmpty());
  EXPECT_FALSE(restarted.quickAccessFlags[8]);
}

TEST_F(QuickAccessStore, HighlightMarksOnlyRealFunctions) {
  controller.onInit();
  QSignalSpy spy(&controller, &QuickAccessController::changed);
  controller.update_animateValue(14);
  // Index 40 names no function: it sets nothing, announces nothing and leaves the mark on 14 in
  // place.
  controller.update_animateValue(40);
  EXPECT_TRUE(controller.highlightFlags[14]);
  EXPECT_EQ(controller.highlightFlags.count(true), 1);
  EXPECT_EQ(spy.count(), 1);
}

}  // namespace
