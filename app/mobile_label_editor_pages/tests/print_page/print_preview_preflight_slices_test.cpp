// The print screen of a label whose QR code is fed by 10 000 records: the records'
// print-quality check runs between turns of the event loop, so a tap on Print is answered
// within a frame while the check runs, the banner shows the preparation meanwhile, and
// the finished check's report arrives.
#include "label_editor/editor/label_settings_manager.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor_pages/print/mobile_print_preview_page.h"
#include "mobile_label_editor_pages/print/mobile_print_quality_banner.h"
#include "print_page_fixtures.h"
#include "print_screen_window_fixture.h"

#include "testing/bench_timing.h"
#include "testing/instrumented_build.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <cstdio>

#include <gtest/gtest.h>

namespace {

class PrintPreviewPreflightSlices : public PrintScreenWindowFixture {};

// Posts a press and a release at the button's centre, as a tap reaches it through the
// event queue.
void postTap(QPushButton *button) {
  const QPointF at = QRectF(button->rect()).center();
  const QPointF global = button->mapToGlobal(at);
  QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                      Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));
}

}  // namespace

TEST_F(PrintPreviewPreflightSlices, ATapIsAnsweredWithinAFrameWhileTenThousandRecordsAreChecked) {
  constexpr int kRecords = 10000;
  auto code = print_page_fixtures::setQrLabel(document, QStringLiteral("LOT"));
  code->dataLinkers = {print_page_fixtures::lotsSpreadsheet(kRecords)};
  ASSERT_TRUE(shell->pushNamed(QStringLiteral("/print")));
  auto *page = qobject_cast<MobilePrintPreviewPage *>(shell->currentPage());
  ASSERT_NE(page, nullptr);
  auto *print = page->findChild<QPushButton *>(QStringLiteral("printPreviewAppBarPrint"));
  ASSERT_NE(print, nullptr);
  ASSERT_EQ(document.codes().dynamicRecordCount(), kRecords);
  // Until the pipeline is built and the preparation has begun.
  for (int i = 0; i < 500 && page->preparation().status() != PrintPreparationStatus::preparing; ++i)
    QCoreApplication::processEvents();
  ASSERT_EQ(page->preparation().status(), PrintPreparationStatus::preparing)
      << "the records' check ran to its end within one turn of the event loop";
  // The print editor's font listing, started with the page, lands first: its 4-5 ms on
  // this thread are the page's start-up, not the check's, and are not timed with a turn.
  for (int i = 0; i < 5000 && LabelSettingsManager::pendingFontLoadCount() > 0; ++i)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  ASSERT_EQ(LabelSettingsManager::pendingFontLoadCount(), 0);
  ASSERT_EQ(page->preparation().status(), PrintPreparationStatus::preparing)
      << "the records' check ended while the fonts were listed";
  ASSERT_TRUE(print->isVisible());
  EXPECT_EQ(page->banner()->state(), MobilePrintQualityBanner::State::preparing);

  int turnsWhileChecking = 0;
  int tapsAnswered = 0;
  qint64 longestAnswerNs = 0;
  while (page->preparation().status() == PrintPreparationStatus::preparing && turnsWhileChecking < 100000) {
    postTap(print);
    // This thread's processor time: what the page spends before the tap is answered,
    // whatever else the machine runs.
    const qint64 posted = testing_support::threadCpuNs();
    QCoreApplication::processEvents();
    const qint64 answeredNs = testing_support::threadCpuNs() - posted;
    ++turnsWhileChecking;
    if (page->preparation().status() == PrintPreparationStatus::preparing) {
      ASSERT_EQ(page->lastRequestMessage(), QStringLiteral("Print data is being prepared. Please wait."))
          << "the tap was not answered in the turn after it";
      ++tapsAnswered;
      longestAnswerNs = std::max(longestAnswerNs, answeredNs);
      EXPECT_EQ(page->banner()->state(), MobilePrintQualityBanner::State::preparing);
    }
  }
  EXPECT_GT(tapsAnswered, 2) << "the check should take several slices";
  std::printf("[ responsiveness ] %d taps answered while checking, the longest after %.1f ms\n", tapsAnswered,
              double(longestAnswerNs) / 1e6);
  if (!testing_support::kInstrumentedBuild) {
    EXPECT_LE(longestAnswerNs, 16'700'000) << "a tap waited longer than a frame at 60 Hz";
  }
  ASSERT_EQ(page->preparation().status(), PrintPreparationStatus::ready);
  EXPECT_EQ(page->shownReport().barcodeCount, 1);
  EXPECT_TRUE(page->shownReport().issues.empty());
  EXPECT_NE(page->banner()->state(), MobilePrintQualityBanner::State::preparing);
}
