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
#include <QSignalSpy>

namespace visual_check_page_test {
namespace {

using visual_check::ConsistencyReportDialog;
using visual_check::ImportPartialFailureDialog;
namespace files = visual_check::regions_files;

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
  for (const NameCase c : {NameCase{"/x/Line2.ZNTV", "Line2"}, NameCase{"/x/a.zntv.zntv", "a.zntv"},
                           NameCase{"C:/x/b.Zntv", "b"}, NameCase{"/x/plain", "plain"}})
    EXPECT_EQ(files::productNameOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.product)) << c.path;
}

FeatureCompare reportRow(const char *key, CompareStatus status, const char *detail) {
  return {QString::fromUtf8(key), status, QString::fromUtf8(detail)};
}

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
  void SetUp() override {
    PageTest::SetUp();
    window = std::make_unique<QWidget>();
    window->resize(1000, 700);
    window->setObjectName(QStringLiteral("regionsTestWindow"));
    window->setStyleSheet(QStringLiteral("QWidget#regionsTestWindow { background: #2B2A28; }"));
    window->show();
    QApplication::processEvents();
  }
  void shoot(const QString &name) {
    testing_support::processEventsFor(20);
    EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(), name));
  }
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
  ConsistencyReport allPass;
  allPass.rows = {reportRow("visualCheckFeatureAccepted", CompareStatus::pass, "2 region(s)"),
                  reportRow("visualCheckFeatureSkip", CompareStatus::notConfigured, "not configured")};
  const Case cases[] = {
      {"regions_report_1_fail_2_unverified", reportOf(true), QStringLiteral("1 feature(s) mismatched"),
       QStringLiteral("regionsReportWarn")},
      {"regions_report_0_fail_2_unverified", reportOf(false),
       QStringLiteral("2 feature(s) could not be verified"), QStringLiteral("regionsReportWarn")},
      {"regions_report_all_pass", allPass, QStringLiteral("All features match"),
       QStringLiteral("regionsReportOk")},
  };
  for (const Case &c : cases) {
    QPointer<ConsistencyReportDialog> dialog = new ConsistencyReportDialog(window.get(), c.report);
    EXPECT_EQ(dialog->summary()->text(), c.summary) << c.screen;
    EXPECT_EQ(dialog->headerIcon()->objectName(), c.icon) << c.screen;
    const QStringList shown = texts(dialog);
    EXPECT_TRUE(shown.contains(QStringLiteral("Consistency Report")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Advanced config")) || c.report.rows.size() == 2);
    if (c.report.rows.size() == 7) {
      // Translated states for the two kinds without a diagnostic of their own.
      EXPECT_TRUE(shown.contains(QStringLiteral("Could not read back for verification")));
      EXPECT_TRUE(shown.contains(QStringLiteral("Not configured")));
      EXPECT_FALSE(shown.contains(QStringLiteral("readback unavailable")));
      EXPECT_TRUE(shown.contains(QStringLiteral("3 region(s)")));
    }
    shoot(QString::fromUtf8(c.screen));
    // A press outside the card closes the report.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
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
  result.completed = plan.mid(0, 6);
  result.failedStep = plan[6];
  QPointer<ImportPartialFailureDialog> dialog = new ImportPartialFailureDialog(window.get(), result);
  const QStringList lines = dialog->stepLines();
  ASSERT_EQ(lines.size(), 7);
  EXPECT_EQ(lines.first(), QStringLiteral("✓ Accepted regions"));
  EXPECT_EQ(lines[5], QStringLiteral("✓ Skip-check regions"));
  EXPECT_EQ(lines.last(), QStringLiteral("✗ OCR template"));
  EXPECT_TRUE(texts(dialog).contains(QStringLiteral("Import aborted at: OCR template")));
  shoot(QStringLiteral("regions_import_partial_failure"));

  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(dialog, &press);
  testing_support::processEventsFor(5);
  ASSERT_FALSE(dialog.isNull());
  EXPECT_TRUE(dialog->isVisible());
  dialog->closeButton()->click();
  testing_support::processEventsFor(5);
  EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());

  // Stopped at the first step: no line done, the failed one.
  ImportReplayResult first;
  first.failedStep = plan[0];
  QPointer<ImportPartialFailureDialog> early = new ImportPartialFailureDialog(window.get(), first);
  EXPECT_EQ(early->stepLines(), QStringList{QStringLiteral("✗ Accepted regions")});
  early->closeButton()->click();
}

}  // namespace
}  // namespace visual_check_page_test
