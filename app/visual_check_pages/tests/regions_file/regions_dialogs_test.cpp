// The region file's names and the two dialogs of an import: the consistency report
// and the partial failure; their screens.
#include "visual_check_pages/regions_dialogs.h"

#include "i18n/app_localization.h"
#include "page/page_fixture.h"
#include "testing/event_pump.h"
#include "testing/saved_screens.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>

namespace visual_check_page_test {
namespace {

using visual_check::ConsistencyReportDialog;
using visual_check::ImportPartialFailureDialog;
namespace files = visual_check::regions_files;

// The extension is recognised at the end of the name and without regard to case: "Line2.ZNTV"
// keeps its spelling, while "a.zntv.bak" ends in something else and gets ".zntv" appended.
TEST(RegionFileNames, ExtensionAddedOnceAndProductNameWithoutIt) {
  struct Case {
    const char *chosen;
    const char *written;
  };
  for (const Case c : {Case{"/d/config", "/d/config.zntv"}, Case{"/d/Line2.ZNTV", "/d/Line2.ZNTV"},
                       Case{"/d/a.zntv", "/d/a.zntv"}, Case{"/d/a.zntv.bak", "/d/a.zntv.bak.zntv"}})
    EXPECT_EQ(files::exportPath(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.written)) << c.chosen;
  struct NameCase {
    const char *path;
    const char *product;
  };
  // One trailing extension is taken off, not all of them: "a.zntv.zntv" gives "a.zntv". A path
  // without the extension yields its file name unchanged.
  for (const NameCase c : {NameCase{"/x/Line2.ZNTV", "Line2"}, NameCase{"/x/a.zntv.zntv", "a.zntv"},
                           NameCase{"C:/x/b.Zntv", "b"}, NameCase{"/x/plain", "plain"}})
    EXPECT_EQ(files::productNameOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.product)) << c.path;
}

// The three window sizes of the screens: the card is 0.9 of the window's width, at most 440.
struct WindowSize {
  // Appended to the name of the saved image. An empty suffix makes shoot() skip the image, so the
  // smallest size is measured and clicked but not saved.
  const char *suffix;
  QSize size;
  // Expected width, written out rather than computed: 850 * 0.9 is 765 and is capped to 440, 420 *
  // 0.9 is 378 and stays below the cap.
  int cardWidth;
};
constexpr WindowSize kWindowSizes[] = {
    {"_wide", {1920, 1080}, 440},
    {"_compact", {1000, 700}, 440},
    {"_narrow", {850, 700}, 440},
    {"", {420, 640}, 378}};  // a window this small is not a screen of its own

FeatureCompare reportRow(const char *key, CompareStatus status, const char *detail) {
  return {QString::fromUtf8(key), status, QString::fromUtf8(detail)};
}

// Seven rows, of which two are unverified in either form; withFail changes just the last one. The
// same two unverified rows therefore stand beside one failure or none, which shows which of the
// two the summary puts first.
ConsistencyReport reportOf(bool withFail) {
  ConsistencyReport r;
  r.rows = {reportRow("visualCheckFeatureAccepted", CompareStatus::unverified, "readback unavailable"),
            reportRow("visualCheckFeatureSkip", CompareStatus::unverified, "readback unavailable"),
            reportRow("visualCheckFeatureOcr", CompareStatus::pass, "3 region(s)"),
            reportRow("visualCheckFeatureMatchLevel", CompareStatus::pass, "level 1, maxSubs 2"),
            reportRow("visualCheckFeatureContentShift", CompareStatus::notConfigured, "not configured"),
            reportRow("visualCheckFeaturePixelDiff", CompareStatus::pass, "2 region(s)"),
            reportRow("visualCheckFeatureConfig", withFail ? CompareStatus::fail : CompareStatus::pass,
                      withFail ? "stain_ignore_area_threshold: \"12\"!=\"40\"" : "2 key(s)")};
  return r;
}

class RegionsDialogTest : public PageTest {
 protected:
  // The window has to be shown: a child widget counts as visible only while its ancestors are, and
  // the tests read isVisible() of dialogs placed in it.
  void SetUp() override {
    PageTest::SetUp();
    window = std::make_unique<QWidget>();
    window->resize(1000, 700);
    // The style sheet selects by this name, so the background applies to the window alone and does
    // not cascade into the dialogs under it.
    window->setObjectName(QStringLiteral("regionsTestWindow"));
    window->setStyleSheet(QStringLiteral("QWidget#regionsTestWindow { background: #2B2A28; }"));
    window->show();
    QApplication::processEvents();
  }
  // The default suffix is merely non-empty, so a call without one saves its image. Events are
  // processed first, whether or not an image follows, so that the grab sees a settled layout.
  void shoot(const QString &name, const char *suffix = "_") {
    testing_support::processEventsFor(20);
    if (*suffix)
      EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(), name));
  }
  // The card's width for the window and the scrolling part's height within its share.
  void expectFitted(visual_check::SettingsOverlay *dialog, const WindowSize &ws, double share) {
    // Layouts are applied through posted events; sizes read before these are handled could still
    // be the old ones.
    testing_support::processEventsFor(5);
    EXPECT_EQ(dialog->card()->width(), ws.cardWidth) << ws.suffix;
    auto *scroll = dialog->findChild<QScrollArea *>();
    // A fatal assertion leaves this helper only, and the calling test goes on with its next line.
    ASSERT_NE(scroll, nullptr);
    // The share is a ceiling, not an exact height: 0.55 of a window 700 high allows up to 385, and
    // a short list may take less.
    EXPECT_LE(scroll->height(), int(ws.size.height() * share)) << ws.suffix;
    EXPECT_LE(dialog->card()->height(), ws.size.height()) << ws.suffix;
  }
  // Searches all levels of children and includes hidden labels, so a match means the text exists
  // in the dialog, not that it is scrolled into view.
  QStringList texts(QWidget *w) const {
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
      out << l->text();
    return out;
  }
};

TEST_F(RegionsDialogTest, ReportHeaderAndSummaryFollowTheCounts) {
  struct Case {
    const char *screen;
    ConsistencyReport report;
    QString summary;
    QString icon;
  };
  // A feature that is not configured counts neither as a mismatch nor as unverified, so this
  // report still gets the all-match summary and the OK icon.
  ConsistencyReport allPass;
  allPass.rows = {reportRow("visualCheckFeatureAccepted", CompareStatus::pass, "2 region(s)"),
                  reportRow("visualCheckFeatureSkip", CompareStatus::notConfigured, "not configured")};
  // A mismatch outranks unverified rows: with one failure and two unverified the summary names the
  // failure alone, and the count of two appears once nothing fails.
  const Case cases[] = {
      {"regions_report_1_fail_2_unverified", reportOf(true), QStringLiteral("1 feature(s) mismatched"),
       QStringLiteral("regionsReportWarn")},
      {"regions_report_0_fail_2_unverified", reportOf(false),
       QStringLiteral("2 feature(s) could not be verified"), QStringLiteral("regionsReportWarn")},
      {"regions_report_all_pass", allPass, QStringLiteral("All features match"),
       QStringLiteral("regionsReportOk")},
  };
  for (const WindowSize &ws : kWindowSizes)
    for (const Case &c : cases) {
      window->resize(ws.size);
      // QPointer turns null when the dialog is deleted, so the check at the end of the pass holds
      // whether closing hides or deletes it.
      QPointer<ConsistencyReportDialog> dialog = new ConsistencyReportDialog(window.get(), c.report);
      expectFitted(dialog, ws, 0.55);
      EXPECT_EQ(dialog->summary()->text(), c.summary) << c.screen;
      EXPECT_EQ(dialog->headerIcon()->objectName(), c.icon) << c.screen;
      const QStringList shown = texts(dialog);
      EXPECT_TRUE(shown.contains(QStringLiteral("Consistency Report")));
      // The two-row report has no config row, hence the exception for its size.
      EXPECT_TRUE(shown.contains(QStringLiteral("Advanced config")) || c.report.rows.size() == 2);
      if (c.report.rows.size() == 7) {
        // Translated states for the two kinds without a diagnostic of their own.
        EXPECT_TRUE(shown.contains(QStringLiteral("Could not read back for verification")));
        EXPECT_TRUE(shown.contains(QStringLiteral("Not configured")));
        // The raw detail of an unverified row must not reach the operator, whereas a passed row
        // shows its detail as given.
        EXPECT_FALSE(shown.contains(QStringLiteral("readback unavailable")));
        EXPECT_TRUE(shown.contains(QStringLiteral("3 region(s)")));
      }
      shoot(QString::fromUtf8(c.screen) + QString::fromUtf8(ws.suffix), ws.suffix);
      // A press outside the card closes the report.
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
      // Delivered straight to the dialog, without the hit test a real click goes through; the
      // position alone decides that the press lies outside the card.
      QApplication::sendEvent(dialog, &press);
      QApplication::processEvents();
      testing_support::processEventsFor(5);
      EXPECT_TRUE(dialog.isNull() || !dialog->isVisible()) << c.screen;
    }
}

TEST_F(RegionsDialogTest, PartialFailureListsTheStepsDoneAndClosesOnlyByItsButton) {
  RegionsEnvelope file;
  file.ocrTemplate = OcrTemplateConfig{QStringLiteral("T"), QSizeF(10, 10), {}};
  const QList<ReplayStep> plan = regions_import_plan::buildImportReplayPlan(file);
  ImportReplayResult result;
  // Steps 0 to 5 are done and step 6 is the one that failed, so the plan must hold at least seven
  // steps.
  result.completed = plan.mid(0, 6);
  result.failedStep = plan[6];
  for (const WindowSize &ws : kWindowSizes) {
    window->resize(ws.size);
    QPointer<ImportPartialFailureDialog> shown = new ImportPartialFailureDialog(window.get(), result);
    expectFitted(shown, ws, 0.45);
    shoot(QStringLiteral("regions_import_partial_failure") + QString::fromUtf8(ws.suffix), ws.suffix);
    // Each dialog is closed before the next size, so that no earlier one lies under the next
    // screen.
    shown->closeButton()->click();
    testing_support::processEventsFor(5);
  }
  window->resize(1000, 700);
  QPointer<ImportPartialFailureDialog> dialog = new ImportPartialFailureDialog(window.get(), result);
  const QStringList lines = dialog->stepLines();
  // Six completed steps plus the failed one, which comes last.
  ASSERT_EQ(lines.size(), 7);
  EXPECT_EQ(lines.first(), QStringLiteral("✓ Accepted regions"));
  EXPECT_EQ(lines[5], QStringLiteral("✓ Skip-check regions"));
  EXPECT_EQ(lines.last(), QStringLiteral("✗ OCR template"));
  EXPECT_TRUE(texts(dialog).contains(QStringLiteral("Import aborted at: OCR template")));

  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(dialog, &press);
  testing_support::processEventsFor(5);
  // Unlike the report, this dialog must survive a press outside its card. The pointer is checked
  // first because the next line dereferences it.
  ASSERT_FALSE(dialog.isNull());
  EXPECT_TRUE(dialog->isVisible());
  dialog->closeButton()->click();
  testing_support::processEventsFor(5);
  EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());

  // Stopped at the first step: no line done, the failed one.
  ImportReplayResult first;
  first.failedStep = plan[0];
  QPointer<ImportPartialFailureDialog> early = new ImportPartialFailureDialog(window.get(), first);
  // The dialog is given the result and not the plan, so the steps after the failed one are not
  // listed.
  EXPECT_EQ(early->stepLines(), QStringList{QStringLiteral("✗ Accepted regions")});
  early->closeButton()->click();
}

}  // namespace
}  // namespace visual_check_page_test
