// The printer detail overlay: what it shows of an entry, the series answer, the two
// cards' moves and the closing times.
#include "dashboard/show_printer_details.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printer_sim/sig_db.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/tooltip_custom.h"
#include "support/dashboard_fixture.h"
#include "transport/printer_error_db.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

using Json = nlohmann::ordered_json;

// A USB entry without an errorCode, which tests copy and change. flashSize_str and flashSize
// disagree, so a test can tell which of the two the card shows.
Json readyEntry() {
  return Json{{"name", "QV420-SIM"},
              {"printerType", "QV-420"},
              {"icon", "assets/printers/printer_generic.svg"},
              {"uid", "QV4200000001"},
              {"connectType", 0},
              {"currentStatus", "Ready"},
              {"MACAddress", "00:1B:44:11:3A:B7"},
              {"deviceSN", "QV4200000001"},
              {"flashSize_str", "7.3 GB"},
              {"flashSize", 8},
              {"ramSize", 1},
              {"maxFileSize", 65536},
              {"codePage", "UTF-8"},
              {"appQvVersion", "1.7.0.25"},
              {"UIVersion", "1.2"},
              {"bspVersion", "1.2.3"},
              {"leveledge", "40,60"},
              {"referenceAD", "1,2"},
              {"LHGH", " 5,6"}};
}

// The overlay's series answers, held until the test gives them.
struct HeldSeries {
  // Counts the requests over all overlays a test opens.
  int asked = 0;
  std::function<SdkReplyValue()> answer = [] { return SdkReplyValue(false); };
  // The returned function holds a pointer to this object, so the object must outlive each overlay
  // that may still call it. The coroutine awaits nothing: answer() is read at the time of the
  // request, and a throw from it reaches whoever awaits the task.
  ShowPrinterDetails::SeriesRequest request() {
    return [this]() -> QCoro::Task<SdkReplyValue> {
      ++asked;
      co_return answer();
    };
  }
};

class DetailsOverlay : public DashboardFixture {
 protected:
  // Ownership goes to the controllers, so the plain pointer is taken before the move. The
  // reference returned is good only while that overlay exists. series.answer has to be set before
  // this call, as the request is made within it.
  ShowPrinterDetails &open(Json entry) {
    auto view =
        std::make_unique<ShowPrinterDetails>(PrinterEntry(std::move(entry)), *controllers, series.request());
    ShowPrinterDetails *raw = view.get();
    controllers->showOverlay(std::move(view));
    settle();
    return *raw;
  }
  // A failed ASSERT leaves only this helper, not the test that called it.
  void putErrorTable(const Json &rows) {
    ASSERT_TRUE(dbDir.isValid());
    auto &db = core::ServiceLocator::instance().put<DatabaseController>(
        std::make_unique<DatabaseController>(dbDir.filePath(QStringLiteral("sig.db")), nullptr));
    db.updateSigDBData(printer_sim::buildSigDb(Json{{"option", Json::array()}, {"err_info", rows}}));
    db.decodeDatabase();
  }
  // The rows are searched by the label on screen, not by its key. The marker text returned for a
  // missing row differs from the values expected in these tests, so the comparison fails.
  static QString rowValue(const QList<MessageDetial *> &rows, const QString &label) {
    for (const MessageDetial *row : rows) {
      if (row->label() == label) {
        return row->value();
      }
    }
    return QStringLiteral("<no row>");
  }

  HeldSeries series;
  QTemporaryDir dbDir;
};

TEST_F(DetailsOverlay, MainCardOfAReadyUsbPrinter) {
  ShowPrinterDetails &details = open(readyEntry());
  EXPECT_TRUE(details.shownFlag());
  EXPECT_DOUBLE_EQ(details.backdropOpacity(), 1.0);  // dark from the first frame
  EXPECT_EQ(details.modelLine(), "QV-420");
  EXPECT_EQ(details.resolutionLine(), "203 dpi");
  EXPECT_TRUE(details.statePill()->isVisible());
  EXPECT_FALSE(details.errorBox()->isVisible());
  EXPECT_EQ(rowValue(details.mainRows(), "Device Name"), "QV420-SIM");
  EXPECT_EQ(rowValue(details.mainRows(), "Flash Size"), "7.3 GB");
  EXPECT_EQ(rowValue(details.mainRows(), "RAM Size"), "1 GB");
  EXPECT_EQ(rowValue(details.mainRows(), "Max File Size"), "65536 KB");
  // Plain text keeps a name holding markup characters from being rendered as rich text.
  EXPECT_EQ(details.mainRows().at(0)->valueLabel()->textFormat(), Qt::PlainText);
  EXPECT_TRUE(details.mainRows().at(0)->valueLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
  EXPECT_EQ(details.moreButtonLabel(), "Show More Info");
  advance(ShowPrinterDetails::FadeMs);
  EXPECT_DOUBLE_EQ(details.cardOpacity(), 1.0);
  grab(QStringLiteral("detail_main_ready_usb"));
}

TEST_F(DetailsOverlay, TheSeriesAnswerSetsTheResolution) {
  struct Case {
    const char *name;
    std::function<SdkReplyValue()> answer;
    const char *line;
    bool failureLogged;
  };
  // tphDpi 1 gives 300 dpi and 2 gives 600 dpi. A refusal, an answer without tphDpi and a throw
  // all leave 203 dpi, and only the throw is logged.
  const Case cases[] = {
      {"300",
       [] {
         return SdkReplyValue(Json{{"tphDpi", 1}, {"printerSeries", 0}});
       },
       "300 dpi", false},
      {"600",
       [] {
         return SdkReplyValue(Json{{"tphDpi", 2}});
       },
       "600 dpi", false},
      {"refused", [] { return SdkReplyValue(false); }, "203 dpi", false},
      {"noDpi",
       [] {
         return SdkReplyValue(Json{{"printerSeries", 3}});
       },
       "203 dpi", false},
      {"throws", []() -> SdkReplyValue { throw std::runtime_error("socket gone"); }, "203 dpi", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    series.answer = c.answer;
    ShowPrinterDetails &details = open(readyEntry());
    EXPECT_EQ(details.resolutionLine(), QString::fromLatin1(c.line));
    // The loop does not clear the log, so the throwing case stands last; its line could otherwise
    // still be found by a later case.
    EXPECT_EQ(log.contains(QStringLiteral("[loadPrinterSeries] 获取打印机系列/DPI 失败")), c.failureLogged);
  }
  EXPECT_EQ(series.asked, 5);
  // This is the fourth case's answer: nothing of the earlier ones is mixed in, and the throw after
  // it has not cleared it.
  EXPECT_EQ(globals::printerSeries, (Json{{"printerSeries", 3}}));
}

TEST_F(DetailsOverlay, AnAnswerAfterTheOverlayIsGoneChangesNothing) {
  // The delay runs on the application's clock, which advance() moves, so the test decides when the
  // answer comes.
  ShowPrinterDetails::SeriesRequest late = []() -> QCoro::Task<SdkReplyValue> {
    co_await core::clock().delay(1000);
    co_return SdkReplyValue(Json{{"tphDpi", 2}});
  };
  controllers->showOverlay(
      std::make_unique<ShowPrinterDetails>(PrinterEntry(readyEntry()), *controllers, late));
  settle();
  controllers->hideOverlay();
  settle();
  // Emptied after the overlay is gone, so that a write by the late answer would show. The 1200 ms
  // below pass the 1000 ms delay.
  globals::printerSeries = Json::object();
  advance(1200);
  EXPECT_EQ(globals::printerSeries, Json::object());
}

TEST_F(DetailsOverlay, AnErrorShowsTheBoxWithTheTablesName) {
  putErrorTable(
      Json::array({Json{{"id", 1001}, {"home_en", "Print head\\nopen"}, {"info_en", "Close the head"}}}));
  // currentStatus stays "Ready"; the error code alone replaces the pill with the box.
  Json entry = readyEntry();
  entry["errorCode"] = 1001;
  entry["connectType"] = 1;
  ShowPrinterDetails &details = open(entry);
  EXPECT_FALSE(details.statePill()->isVisible());
  EXPECT_TRUE(details.errorBox()->isVisible());
  EXPECT_EQ(details.errorName(), "Print head open");
  EXPECT_EQ(details.errorDescription(), "Close the head");
  // The code is taken as the second label of the box, so a label added before it shifts this
  // index.
  const QLabel *code = details.errorBox()->findChildren<QLabel *>().at(1);
  EXPECT_EQ(code->text(), "Error code:1001");
  for (const QLabel *label : details.errorBox()->findChildren<QLabel *>()) {
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
  }
  EXPECT_EQ(details.descriptionTooltip()->message(), "Close the head");
  advance(ShowPrinterDetails::FadeMs);
  grab(QStringLiteral("detail_error_box"));
}

TEST_F(DetailsOverlay, AnErrorWithoutATableRowStillShowsTheCode) {
  Json entry = readyEntry();
  entry["errorCode"] = 4242;
  ShowPrinterDetails &details = open(entry);
  // No table was put in here, so the code alone must bring up the box.
  EXPECT_TRUE(details.errorBox()->isVisible());
  EXPECT_TRUE(details.errorName().isEmpty());
  EXPECT_EQ(details.errorBox()->findChildren<QLabel *>().at(1)->text(), "Error code:4242");
}

TEST_F(DetailsOverlay, ExpandingMovesBothCardsApartAndCollapsingRemovesTheSecondAtTheEnd) {
  ShowPrinterDetails &details = open(readyEntry());
  advance(ShowPrinterDetails::FadeMs);
  // Taken after the fade and before the move, as the point both cards' shifts are measured from.
  const QPoint start = details.mainCard()->pos();
  details.toggleMore();
  EXPECT_TRUE(details.expanded());
  EXPECT_EQ(details.moreButtonLabel(), "Hide More Info");
  advance(ShowPrinterDetails::MoveMs);
  EXPECT_EQ(details.mainCard()->pos().x(), start.x() - 180);
  EXPECT_EQ(details.secondCard()->pos().x(), start.x() + 216);
  EXPECT_TRUE(details.secondCard()->isVisible());
  EXPECT_EQ(rowValue(details.secondRows(), "DL"), "40%~60%");
  EXPECT_EQ(rowValue(details.secondRows(), "LH"), " 5");
  EXPECT_EQ(rowValue(details.secondRows(), "L"), "--");
  // Both cards end with the maker's copyright line, below everything else on them.
  for (QWidget *card : {details.mainCard(), details.secondCard()}) {
    auto *line = card->findChild<QLabel *>(QStringLiteral("copyrightLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QString::fromUtf8("\u00A9 2026 Zantor Electronics Co., Ltd."));
    EXPECT_TRUE(line->isVisible());
    // Only direct children are compared, because geometry() is relative to the parent and deeper
    // widgets would be measured from another origin.
    for (QWidget *other : card->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
      if (other != line && other->isVisible()) {
        EXPECT_LE(other->geometry().bottom(), line->geometry().top()) << other->metaObject()->className();
      }
    }
  }
  grab(QStringLiteral("detail_both_cards"));
  details.toggleMore();
  // expanded() stays true until the move back has ended, so at 250 ms the button still offers to
  // hide.
  advance(250);
  EXPECT_TRUE(details.expanded());  // still moving back
  EXPECT_EQ(details.moreButtonLabel(), "Hide More Info");
  advance(270);  // the last frame of the move lands just after 500 ms
  EXPECT_FALSE(details.expanded());
  EXPECT_FALSE(details.secondCard()->isVisible());
  EXPECT_EQ(details.mainCard()->pos(), start);
}

TEST_F(DetailsOverlay, ShowThenHideTwiceWithinTheMoveEndsCollapsed) {
  ShowPrinterDetails &details = open(readyEntry());
  details.toggleMore();
  advance(100);
  details.toggleMore();
  advance(100);
  details.toggleMore();  // a further click only runs both back again
  EXPECT_TRUE(details.expanded());
  // 200 ms after the third click the move still runs; MoveMs later it has ended collapsed. A click
  // during the way back therefore does not open the card again.
  advance(200);
  EXPECT_TRUE(details.expanded());
  advance(ShowPrinterDetails::MoveMs);
  EXPECT_FALSE(details.expanded());
  EXPECT_EQ(details.moreButtonLabel(), "Show More Info");
}

TEST_F(DetailsOverlay, ClosingWaitsByHowItWasClosed) {
  struct Case {
    const char *name;
    bool byButton;
    qint64 waitMs;
  };
  for (const Case &c : {Case{"backdrop", false, 200}, Case{"button", true, 300}}) {
    SCOPED_TRACE(c.name);
    ShowPrinterDetails &details = open(readyEntry());
    advance(ShowPrinterDetails::FadeMs);
    if (c.byButton) {
      QTest::mouseClick(details.closeButton(), Qt::LeftButton);
    } else {
      // A point near the corner lies on the backdrop, beside the cards.
      QTest::mouseClick(&details, Qt::LeftButton, {}, QPoint(5, 5));
    }
    // The flag drops at once while the overlay stays until its wait is over. For the backdrop it
    // is still there after 190 ms and gone at 200 ms.
    EXPECT_FALSE(details.shownFlag());
    advance(c.waitMs - 10);
    EXPECT_TRUE(controllers->shown());
    advance(10);
    EXPECT_FALSE(controllers->shown());
  }
}

TEST_F(DetailsOverlay, ClickingTheCardDoesNotClose) {
  ShowPrinterDetails &details = open(readyEntry());
  QTest::mouseClick(details.mainCard(), Qt::LeftButton, {}, QPoint(100, 300));
  // Longer than both closing waits, 200 and 300 ms, so a close begun by the click would have
  // finished.
  advance(400);
  EXPECT_TRUE(controllers->shown());
  EXPECT_TRUE(details.shownFlag());
}

}  // namespace
