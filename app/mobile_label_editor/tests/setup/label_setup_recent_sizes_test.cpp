/*
 * Checks how the controller loads, applies, reorders and saves the list of recently used label
 * sizes. Most tests store JSON, start a controller and only then open the preferences, because the
 * load waits for that opening; until then the label has its default size of 104 x 75. Loading may
 * set the size of a new label, but not that of a draft with a spec or of a label whose size was
 * typed. Changes go to memory and to the store, and a store that fails does not disturb the
 * controller.
 */
#include "label_setup_fixture.h"

namespace {
using RecentSizesTest = LabelSetupFixture;

// QString::number gives up to six significant digits and no trailing zeros, so 50.0 reads 50 while
// 50.005 stays 50.005.
QString sizesText(const std::vector<MobileLabelSizePreset> &sizes) {
  QStringList texts;
  for (const MobileLabelSizePreset &size : sizes) {
    texts.append(QString::number(size.width) + QLatin1Char('x') + QString::number(size.height));
  }
  return texts.join(QLatin1Char(' '));
}
}  // namespace

// 50.005 is 0.005 from the new width of 50 and is replaced; 50.02 is 0.02 away and stays as a size
// of its own.
TEST_F(RecentSizesTest, RememberingReplacesTheSameSizeWithin001mm) {
  storeRecentSizes(R"([{"width":50.005,"height":30},{"width":50.02,"height":30},{"width":40,"height":20}])");
  auto controller = started();
  preferences.open();
  ASSERT_EQ(sizesText(controller->recentLabelSizes()), QStringLiteral("50.005x30 50.02x30 40x20"));
  controller->setLabelWidth(50);
  controller->setLabelHeight(30);
  QCoro::waitFor(controller->rememberCurrentLabelSize());
  EXPECT_EQ(sizesText(controller->recentLabelSizes()), QStringLiteral("50x30 50.02x30 40x20"));
  // The stored 30 comes back as 30.0 because sizes are written as floating-point numbers.
  EXPECT_EQ(storedRecentSizes().dump(),
            R"([{"width":50.0,"height":30.0},{"width":50.02,"height":30.0},{"width":40.0,"height":20.0}])");
}

TEST_F(RecentSizesTest, OnlyASizeALabelCanHaveIsRecorded) {
  storeRecentSizes(R"([{"width":40,"height":25}])");
  auto controller = started();
  preferences.open();
  // A document of 1e308 mm: its width overflows, its height is below any label's.
  controller->setLabelWidth(std::numeric_limits<double>::infinity());
  QCoro::waitFor(controller->rememberCurrentLabelSize());
  controller->applySpecSnapshot({{"labelWidth", 60}, {"labelHeight", -5}});
  QCoro::waitFor(controller->rememberCurrentLabelSize());
  // Whether a bad size is dropped or corrected is left open; what counts is that no unusable one
  // stays in the list.
  for (const MobileLabelSizePreset &size : controller->recentLabelSizes()) {
    EXPECT_TRUE(size.isUsable()) << size.width << " x " << size.height;
  }
  // nlohmann::json writes an infinite number as null, so the word would betray an overflowed
  // width.
  EXPECT_EQ(storedRecentSizes().dump().find("null"), std::string::npos);
  for (const auto &entry : storedRecentSizes()) {
    EXPECT_TRUE(MobileLabelSizePreset::fromJson(entry).has_value()) << entry.dump();
  }
}

TEST_F(RecentSizesTest, ANewLabelOpensWithTheNewestReadableSize) {
  // The first two entries are skipped singly, one for its width of 1.5 and one for having no
  // width, which makes 40x25 the newest one left.
  storeRecentSizes(
      R"([{"width":1.5,"height":30},{"height":20},{"width":40,"height":25},{"width":60,"height":30}])");
  auto controller = started();
  EXPECT_EQ(controller->labelWidth(), 104);  // the store has not opened yet
  preferences.open();
  EXPECT_EQ(sizesText(controller->recentLabelSizes()), QStringLiteral("40x25 60x30"));
  EXPECT_EQ(controller->labelWidth(), 40);
  EXPECT_EQ(controller->labelHeight(), 25);
  // Taking over a remembered size does not count as an edit, unlike choosing one from the list.
  EXPECT_FALSE(controller->hasUnsavedChanges());
}

TEST_F(RecentSizesTest, AnEntryThatCannotBeReadDropsTheWholeList) {
  // A value of the wrong kind is treated more harshly than a missing one: the string "50" also
  // costs the readable 40x25 before it.
  const char *stored[] = {R"([{"width":40,"height":25},{"width":"50","height":30}])", R"({"width":40})",
                          "[1, 2", R"([{"width":40,"height":true}])"};
  for (const char *text : stored) {
    storeRecentSizes(text);
    auto controller = started();
    preferences.open();
    EXPECT_TRUE(controller->recentLabelSizes().empty()) << text;
    EXPECT_EQ(controller->labelWidth(), 104) << text;
  }
}

TEST_F(RecentSizesTest, ADraftWithASpecKeepsItsOwnSize) {
  storeRecentSizes(R"([{"width":40,"height":25}])");
  drafts->saveSpecSnapshot(Json::parse(R"({"labelWidth":70,"labelHeight":45})"));
  auto controller = started();
  preferences.open();
  EXPECT_EQ(controller->recentLabelSizes().size(), 1u);
  EXPECT_EQ(controller->labelWidth(), 70);
  EXPECT_EQ(controller->labelHeight(), 45);
}

TEST_F(RecentSizesTest, AClosedControllerIsLeftUntouchedAndATypedSizeIsKept) {
  storeRecentSizes(R"([{"width":40,"height":25}])");
  auto closed = started();
  closed->onClose();
  auto typing = started();
  typing->setLabelWidth(66);
  auto gone = started();
  gone.reset();  // a page closed and destroyed while the store opens
  preferences.open();
  EXPECT_TRUE(closed->recentLabelSizes().empty());
  EXPECT_EQ(closed->labelWidth(), 104);
  EXPECT_EQ(typing->recentLabelSizes().size(), 1u);
  EXPECT_EQ(typing->labelWidth(), 66);
  // The stored size is taken whole or not at all: typing a width also keeps the default height of
  // 75 from becoming 25.
  EXPECT_EQ(typing->labelHeight(), 75);
}

TEST_F(RecentSizesTest, TenSizesAreKeptAndAFailingStoreIsIgnored) {
  preferences.open();
  auto controller = started();
  // Widths 20 to 31 are remembered in turn, twelve in all; the limit of ten drops the oldest two,
  // 20 and 21.
  for (int i = 0; i < 12; ++i) {
    controller->setLabelWidth(20 + i);
    QCoro::waitFor(controller->rememberCurrentLabelSize());
  }
  EXPECT_EQ(controller->recentLabelSizes().size(), 10u);
  EXPECT_EQ(controller->recentLabelSizes().front().width, 31);
  EXPECT_EQ(storedRecentSizes().size(), 10u);

  preferences.failWrites = true;
  controller->setLabelWidth(90);
  EXPECT_NO_THROW(QCoro::waitFor(controller->rememberCurrentLabelSize()));
  EXPECT_EQ(controller->recentLabelSizes().front().width, 90);  // memory keeps the change
  // The write threw before the stored text changed, so it still begins with 31.
  EXPECT_EQ(storedRecentSizes().front()["width"], 31.0);
}

TEST_F(RecentSizesTest, ChoosingASizeCountsAsAChangeAndMovesItToTheFront) {
  storeRecentSizes(R"([{"width":40,"height":25},{"width":60,"height":30}])");
  auto controller = started();
  preferences.open();
  controller->applyRecentLabelSize(controller->recentLabelSizes()[1]);
  // Nothing waits on the call above, so the event loop is turned to let its saving finish.
  QCoreApplication::processEvents();
  EXPECT_EQ(controller->labelWidth(), 60);
  EXPECT_TRUE(controller->hasUnsavedChanges());
  EXPECT_EQ(sizesText(controller->recentLabelSizes()), QStringLiteral("60x30 40x25"));
  EXPECT_EQ(storedRecentSizes().size(), 2u);

  QCoro::waitFor(controller->clearRecentLabelSizes());
  EXPECT_TRUE(controller->recentLabelSizes().empty());
  // Clearing removes the key itself instead of storing an empty list.
  EXPECT_FALSE(preferences.contains(MobileLabelEditorController::kRecentSizesKey));
}

TEST_F(RecentSizesTest, AStoreThatCannotOpenLeavesTheListAsItWas) {
  storeRecentSizes(R"([{"width":40,"height":25}])");
  preferences.failOpen = true;
  auto controller = started();
  // whenOpen() now throws into the waiting load, so the readable 40x25 is not used.
  preferences.open();
  EXPECT_TRUE(controller->recentLabelSizes().empty());
  EXPECT_EQ(controller->labelWidth(), 104);
}
