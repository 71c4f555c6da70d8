// The print preview's state: pages and records, live copies and their eviction, the
// raster cache, the print parameters and the out-of-bounds tip.
#include "support/editor_fixture.h"

#include "core/text_model.h"
#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "testing/task_wait.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kPreviewK = 7.115384615384615;

class PrintPreviewState : public EditorFixture {
 protected:
  PrintPreviewState() {
    LabelSettingsManager &s = *editor.settingsManager();
    s.labelWidth = 40;
    s.labelHeight = 30;
    s.laidOutLabelPosition =
        QPointF(canvas_units::centre - 40 * kPreviewK / 2, canvas_units::centre - 30 * kPreviewK / 2);
    label_editor_notices::setTipHandler([this](const QString &code, bool success, const QString &message) {
      tips.push_back({code, success, message});
    });
  }
  ~PrintPreviewState() override { label_editor_notices::setTipHandler({}); }

  // A box at (x, y) mm from the label's top-left, w x h mm.
  WidgetSpecificController *addBox(const QString &uuid, double x, double y, double w = 5, double h = 5) {
    auto box = ElementFactory::create(LabelWidgetType::unfilledBox, &editor, uuid);
    WidgetSpecificController *added = editor.addLabelItem(box, box->returnCopyValues());
    const QPointF label = editor.settingsManager()->getLabelPosition();
    added->setXPos(label.x() + x * kPreviewK);
    added->setYPos(label.y() + y * kPreviewK);
    added->setWidthValue(w * kPreviewK);
    added->setHeightValue(h * kPreviewK);
    return added;
  }

  void setJob(int amount, int copies) {
    editor.settingsManager()->printAmount = amount;
    editor.settingsManager()->printCopies = copies;
  }

  void build() { waitFor(preview().createPreviewControllers()); }
  void goTo(int page) { waitFor(preview().goToPage(page)); }

  PrintAndPreviewController &preview() { return *editor.printAndPreview(); }

  // Runs a preview task to its end on the test clock.
  template <class T>
  T waitFor(QCoro::Task<T> task) {
    RunningTask<T> running(std::move(task));
    for (int round = 0; !running.done() && round < 10000; ++round) {
      QCoreApplication::processEvents();
      clock.advance(1);
    }
    return running.take();
  }

  struct Tip {
    QString code;
    bool success;
    QString message;
  };
  std::vector<Tip> tips;
};

TEST_F(PrintPreviewState, PagesRepeatEachRecordCopiesTimes) {
  struct Case {
    int amount, copies, totalPages;
    std::vector<std::pair<int, int>> pageRecord;
  };
  const Case cases[] = {
      {3, 2, 6, {{1, 0}, {2, 0}, {3, 1}, {5, 2}, {6, 2}}},
      // Copies stored as 0 count as 1 for the records but give no pages.
      {3, 0, 0, {{1, 0}, {2, 1}, {3, 2}}},
      {4, 1, 4, {{1, 0}, {4, 3}}},
  };
  for (const Case &c : cases) {
    setJob(c.amount, c.copies);
    preview().currentPage = 1;
    preview().calculateTotalPages();
    EXPECT_EQ(preview().totalPages, c.totalPages) << c.amount << " x " << c.copies;
    for (const auto &[page, record] : c.pageRecord)
      EXPECT_EQ(preview().pageToDataIndex(page), record) << "page " << page << " copies " << c.copies;
  }
  // The current page is lowered to the total.
  setJob(2, 1);
  preview().currentPage = 5;
  preview().calculateTotalPages();
  EXPECT_EQ(preview().currentPage, 2);
}

TEST_F(PrintPreviewState, TheDoublePagePairFollowsTheCurrentPage) {
  setJob(5, 1);
  preview().calculateTotalPages();
  preview().doublePage = true;
  const std::pair<int, QList<int>> cases[] = {{5, {5}}, {4, {3, 4}}, {3, {3, 4}}, {1, {1, 2}}};
  for (const auto &[page, pair] : cases) {
    preview().currentPage = page;
    EXPECT_EQ(preview().currentPagePair(), pair) << "page " << page;
  }
  preview().doublePage = false;
  preview().currentPage = 4;
  EXPECT_EQ(preview().currentPagePair(), QList<int>{4});
}

TEST_F(PrintPreviewState, CopiesSitRelativeToTheLabelWithTheirOwnIdsAndRecord) {
  addBox("a", 2, 3);
  addBox("b", 10, 10);
  setJob(3, 2);
  build();
  EXPECT_EQ(preview().totalPages, 6);
  ASSERT_TRUE(preview().hasLiveForPage(1));
  const auto copies = preview().getPreviewWidgets(1);
  ASSERT_EQ(copies.size(), 2);
  EXPECT_TRUE(copies[0]->uuid().endsWith("_data0"));
  EXPECT_TRUE(copies[0]->isPreviewCopy());
  EXPECT_NEAR(copies[0]->xPos(), 2 * kPreviewK, 1e-9);
  EXPECT_NEAR(copies[0]->yPos(), 3 * kPreviewK, 1e-9);
  EXPECT_EQ(copies[0]->pageIndex(), 0);
  // The editor's own elements are not touched.
  EXPECT_EQ(editor.labelItemsDisplay().size(), 2);
  EXPECT_FALSE(editor.labelItemsDisplay()[0]->isPreviewCopy());
  // Page 5 shows record 2.
  goTo(5);
  const auto third = preview().getPreviewWidgets(5);
  ASSERT_EQ(third.size(), 2);
  EXPECT_TRUE(third[1]->uuid().endsWith("_data2"));
  EXPECT_EQ(third[1]->pageIndex(), 2);
}

TEST_F(PrintPreviewState, MovingFarEvictsTheRecordsThreeOrMoreAway) {
  addBox("a", 2, 3);
  setJob(10, 1);
  build();
  for (int page = 2; page <= 7; ++page)
    goTo(page);
  // Walking keeps the neighbours within 2 of each stop only.
  EXPECT_EQ(preview().liveRecords(), (QList<int>{4, 5, 6}));
  // From page 1 with records 0..9 live straight to page 8.
  preview().clearPreviewControllers();
  preview().currentPage = 1;
  build();
  for (int record = 1; record < 10; ++record)
    preview()._ensureDataReady(record, false);
  goTo(8);
  EXPECT_EQ(preview().liveRecords(), (QList<int>{5, 6, 7, 8, 9}));
  // Records outside the amount are never built.
  preview()._ensureDataReady(10, false);
  preview()._ensureDataReady(-1, false);
  EXPECT_EQ(preview().liveRecords().size(), 5);
}

TEST_F(PrintPreviewState, TheRasterCacheDropsTheFarthestRecordFirst) {
  setJob(40, 1);
  preview().calculateTotalPages();
  QImage picture(4, 4, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  // Records 0..23 cached, then the current page moves to record 12.
  for (int page = 1; page <= 24; ++page)
    preview().cacheRasterForPage(page, picture);
  EXPECT_EQ(preview().rasterRecords().size(), 24);
  preview().currentPage = 13;
  QImage newer(4, 4, QImage::Format_ARGB32);
  newer.fill(Qt::blue);
  preview().cacheRasterForPage(25, newer);  // record 24
  EXPECT_EQ(preview().rasterRecords().size(), 24);
  // Record 0 is 12 away from 12, record 24 too: the first of the farthest goes.
  EXPECT_FALSE(preview().hasRasterForRecord(0));
  EXPECT_TRUE(preview().hasRasterForRecord(24));
  EXPECT_TRUE(preview().hasRasterForRecord(12));
  // A second picture of a cached record is dropped; the first stays.
  preview().cacheRasterForPage(13, newer);
  EXPECT_EQ(preview().getRasterForPage(13)->pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(PrintPreviewState, CopiesZeroIsShownButNotStoredAndRebuildsThePreview) {
  addBox("a", 2, 3);
  setJob(3, 2);
  preview().showPrintAndPreview();
  build();
  const auto before = preview().getPreviewWidgets(1);
  preview().updateLabelCopy("0");
  EXPECT_EQ(preview().printCopiesController->text(), "0");
  EXPECT_EQ(editor.settingsManager()->printCopies, 2);
  const auto after = preview().getPreviewWidgets(1);
  ASSERT_EQ(after.size(), 1);
  EXPECT_NE(after[0], before[0]);
  // Text that is no integer changes nothing.
  preview().updateLabelNum("x");
  EXPECT_EQ(editor.settingsManager()->printAmount, 3);
  preview().updateLabelNum("4");
  EXPECT_EQ(editor.settingsManager()->printAmount, 4);
  EXPECT_EQ(preview().totalPages, 8);
}

// Parameters pushed while no preview is shown (the phone's print screen) build no
// copies; the preview opened afterwards shows the new amount's pages.
TEST_F(PrintPreviewState, ParametersChangedWhileClosedBuildNoCopies) {
  addBox("a", 2, 3);
  setJob(1, 1);
  preview().setPrintAmount(3);
  preview().setCopies(2);
  for (int round = 0; round < 50; ++round) {
    QCoreApplication::processEvents();
    clock.advance(1);
  }
  EXPECT_TRUE(preview().liveRecords().isEmpty());
  EXPECT_EQ(editor.settingsManager()->printAmount, 3);
  preview().showPrintAndPreview();
  build();
  EXPECT_EQ(preview().totalPages, 6);
  EXPECT_FALSE(preview().liveRecords().isEmpty());
}

TEST_F(PrintPreviewState, AnOffsetMovesEveryLiveCopyFromItsSavedPosition) {
  addBox("a", 2, 3);
  setJob(2, 1);
  build();
  QImage picture(4, 4, QImage::Format_ARGB32);
  preview().cacheRasterForPage(2, picture);
  const auto copy = preview().getPreviewWidgets(1).at(0);
  const QPointF saved = *preview().savedPosition(copy->uuid());
  preview().updatePrintOffsetTop("1.5");
  EXPECT_DOUBLE_EQ(copy->yPos() - saved.y(), 10.673076923076923);
  EXPECT_EQ(copy->xPos(), saved.x());
  EXPECT_EQ(preview().offsetTopController->text(), "1.5");
  EXPECT_EQ(editor.settingsManager()->offsetTop, 1.5);
  // The pictures no longer show the labels as they print.
  EXPECT_TRUE(preview().rasterRecords().isEmpty());
  // Only finite numbers move anything.
  for (const char *text : {"nan", "inf", "-inf", "abc", ""}) {
    preview().updatePrintOffsetTop(text);
    EXPECT_EQ(editor.settingsManager()->offsetTop, 1.5) << text;
    EXPECT_TRUE(std::isfinite(copy->yPos())) << text;
  }
  preview().updatePrintOffsetLeft("-2.25");
  EXPECT_DOUBLE_EQ(copy->xPos() - saved.x(), -2.25 * kPreviewK);
  // A copy built afterwards starts offset too.
  preview().clearPreviewControllers();
  build();
  const auto rebuilt = preview().getPreviewWidgets(1).at(0);
  EXPECT_NEAR(rebuilt->yPos(), 3 * kPreviewK + 1.5 * kPreviewK, 1e-9);
}

TEST_F(PrintPreviewState, TheOutOfBoundsTipShowsOnceUntilThePreviewIsRebuilt) {
  addBox("inside", 2, 3);
  addBox("outside", 38, 3, 5, 5);  // reaches 43 mm on a 40 mm label
  setJob(4, 1);
  build();
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0].code, "0");
  EXPECT_FALSE(tips[0].success);
  EXPECT_EQ(
      tips[0].message,
      "Some widgets on the current preview page exceed the label boundary. Please check the data linking "
      "or component layout.");
  goTo(2);
  goTo(3);
  EXPECT_EQ(tips.size(), 1u);
  // A new build-up warns again; a closed preview forgets the warning.
  build();
  EXPECT_EQ(tips.size(), 2u);
  preview().onDismiss();
  EXPECT_FALSE(preview().boundsWarned);
  // With the owner's hook nothing is shown by the preview itself.
  int hooked = 0;
  preview().onPreviewBoundsDetected = [&] { ++hooked; };
  build();
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(tips.size(), 2u);
  // The print job's check asks without a tip and keeps the current page's record.
  EXPECT_EQ(preview().currentPage, 3);
  EXPECT_TRUE(waitFor(preview().isPrintIterationOutOfBounds(4)));
  EXPECT_TRUE(preview().hasLiveForRecord(3));
  EXPECT_TRUE(preview().hasLiveForRecord(2));
  EXPECT_EQ(hooked, 1);
}

TEST_F(PrintPreviewState, DarknessAndSpeedShowTheirStoredFormAndClosingHoldsUntilTheNextOpening) {
  preview().setPrintDensity(12.0);
  EXPECT_EQ(preview().printDensityController->text(), "12");
  preview().setPrintDensity(7.25);
  EXPECT_EQ(preview().printDensityController->text(),
            QString::number(editor.settingsManager()->printDensity, 'f', 1));
  preview().setPrintSpeed(0.5);
  EXPECT_EQ(preview().printSpeedController->text(), "0.5");
  preview().setPrintSpeed(3);
  EXPECT_EQ(preview().printSpeedController->text(), "3");

  int shown = 0;
  preview().showOverlay = [&](PrintAndPreviewController &) { ++shown; };
  preview().showPrintAndPreview();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(preview().isOpen());
  preview().onDismiss();
  EXPECT_TRUE(preview().isClosing());
  EXPECT_FALSE(preview().isOpen());
  preview().showPrintAndPreview();
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(preview().isClosing());
}

}  // namespace
