// The print screen's own layout and guards: its rows stack when the label does not fit
// beside the control, the verification overlay with its Cancel, Back refused while a
// job prints, and a label with nothing to print refused like one the phone cannot draw.
#include "mobile_label_editor_pages/print/mobile_print_preview_page.h"

#include "i18n/app_localization.h"
#include "link/globals.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor_pages/print/mobile_print_quality_banner.h"
#include "mobile_label_editor_pages/print/mobile_print_row.h"
#include "mobile_label_editor_pages/print/mobile_print_verification_overlay.h"
#include "mobile_label_editor_pages/print/print_darkness_field.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/toast_manager.h"
#include "print_screen_window_fixture.h"
#include "testing/printer_globals_reset.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Adds two helpers to the window fixture: a label that passes the quality checks, and a way to
// open the page that also accepts a start ending in an error. Tests about a failed start use
// openUntilStarted() and then look at initError().
class PrintScreenChrome : public PrintScreenWindowFixture {
 protected:
  // A Code 128 wide enough to pass the quality checks.
  void addGoodCode() {
    auto code = std::make_shared<MobileShape>(MobileShapeType::barcode, 25, 15, 40, 12);
    code->barcodeData = QStringLiteral("PD-0042");
    code->multiplier = 3;
    document.document().setShapes({code});
  }
  // The print page opened and left to end its start, however it ends.
  MobilePrintPreviewPage *openUntilStarted() {
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and so cannot stand in
    // a function that returns the page.
    EXPECT_TRUE(shell->pushNamed(QStringLiteral("/print")));
    finishSlides();
    auto *page = qobject_cast<MobilePrintPreviewPage *>(shell->currentPage());
    // Bounded at 2000 steps of 100, which is 200000 on the test clock, so a start that hangs gives
    // back a page still initializing instead of blocking the run. A null page ends the loop at
    // once, and the callers assert on it.
    for (int i = 0; i < 2000 && page && page->initializing(); ++i)
      advance(100);
    return page;
  }
};

}  // namespace

// The limit for stacking, taken from both sides. At units 1 a label of 134 in 358 still leaves the
// 224 that the rest of the row needs; 135 leaves 223 and stacks. At units 1.2 a label of 100
// leaves 258 and stacks all the same, so the space kept for the control grows with the units.
TEST(PrintScreenRow, StacksWhenTheLabelAndControlDoNotFit) {
  struct Case {
    const char *name;
    int label, available;
    double units;
    bool stacked;
  };
  const std::vector<Case> cases{
      {"fits with room", 100, 358, 1, false}, {"exactly fits", 134, 358, 1, false},
      {"one pixel over", 135, 358, 1, true},  {"scaled units take more room", 100, 358, 1.2, true},
      {"a long label", 300, 358, 1, true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(MobilePrintRow::stacks(c.label, c.available, c.units), c.stacked) << c.name;
}

TEST_F(PrintScreenChrome, RowsPutTheLabelAboveTheControlWhenItDoesNotFit) {
  addGoodCode();
  MobilePrintPreviewPage *page = open();
  ASSERT_NE(page, nullptr);
  // Beside each other, and the same control under a label too long for one line with it.
  MobilePrintRow *row = page->darknessRow();
  ASSERT_NE(row, nullptr);
  auto *column = qobject_cast<QVBoxLayout *>(row->parentWidget()->layout());
  ASSERT_NE(column, nullptr);
  // The new row gets the parent of the page's own row, so Qt deletes it with that parent and the
  // test frees nothing.
  auto *longRow = new MobilePrintRow(QStringLiteral("Print darkness of the thermal head:"),
                                     new PrintDarknessField({8.5, 15, {}}), row->parentWidget());
  // Placed directly under the darkness row in the same column, so both rows are laid out alike and
  // the longer label text is what makes the second one stack.
  column->insertWidget(column->indexOf(row) + 1, longRow);
  // The geometries read below are valid only once the layout has taken in the inserted row.
  flush();
  // One check for both arrangements. An ASSERT inside the lambda leaves only the lambda, so a row
  // without its field does not keep the other row from being checked.
  const auto check = [](MobilePrintRow *r, bool stacked, const char *name) {
    EXPECT_EQ(r->stacked(), stacked) << name;
    const QWidget *control = r->findChild<PrintDarknessField *>();
    ASSERT_NE(control, nullptr) << name;
    // geometry() is given in the parent's coordinates, which is why label and field can be
    // compared with each other and with the row's contentsRect().
    const QRect label = r->label()->geometry();
    const QRect field = control->geometry();
    EXPECT_EQ(field.right(), r->contentsRect().right()) << name << ": the control keeps to the right";
    if (stacked) {
      // QRect::bottom() is the last pixel row inside the rectangle: a label at top 0 with height
      // 20 has bottom 19. The field may therefore follow directly, no gap is asked for.
      EXPECT_LE(label.bottom(), field.top()) << name;
      EXPECT_EQ(label.left(), r->contentsRect().left()) << name;
    } else {
      EXPECT_LT(label.right(), field.left()) << name;
      EXPECT_EQ(label.center().y(), field.center().y()) << name;
    }
  };
  check(row, false, "\"Print Darkness:\" beside the field");
  check(longRow, true, "a long label above it");
  saveScreen(QStringLiteral("print_preview_page_rows"));
}

TEST_F(PrintScreenChrome, TheVerificationOverlayAndItsCancel) {
  addGoodCode();
  MobilePrintPreviewPage *page = open();
  ASSERT_NE(page, nullptr);
  // The start must be free of issues, otherwise the warnings state after Cancel would not show
  // that the cached review was used.
  ASSERT_EQ(page->banner()->state(), MobilePrintQualityBanner::State::passed);
  ASSERT_FALSE(page->verificationOverlay()->isVisible());
  // The amount goes up before page 2 is used below as the page under check and as the page shown.
  page->printController()->setPrintAmount(3);
  // Cancel without an overlay does nothing.
  const int generation = page->verificationGate().generation();
  page->_cancelRepresentativeVerification();
  EXPECT_EQ(page->verificationGate().generation(), generation);

  // The samples of page 2 under check, page 2 already reviewed.
  PrintQualityReport reviewed = page->shownReport();
  reviewed.issues.push_back(PrintQualityIssue{PrintQualityIssueCode::clipped, PrintQualitySeverity::warning,
                                              0, QStringLiteral("CODE128"), QString(), std::nullopt});
  // Stored before the overlay is cancelled, since Cancel looks for the target page's review in
  // this cache.
  page->reviewCache().store(2, reviewed);
  page->_showVerificationOverlay(2);
  flush();
  MobilePrintVerificationOverlay *overlay = page->verificationOverlay();
  EXPECT_TRUE(overlay->isVisible());
  // The overlay's geometry is relative to its parent, so it can equal page->rect() only when it
  // starts at the page's own corner and has its full size.
  EXPECT_EQ(overlay->geometry(), page->rect()) << "the layer covers the whole page";
  EXPECT_EQ(overlay->text(),
            QStringLiteral("Checking preview readability for 1 barcode(s). You can still print."));
  EXPECT_EQ(page->banner()->state(), MobilePrintQualityBanner::State::verifying);
  advance(250);  // the spinner turns on the clock
  saveScreen(QStringLiteral("print_preview_page_verification_overlay"));

  // A real click this time, so the button's connection to the cancel is tested too and not just
  // the method called directly above.
  QTest::mouseClick(overlay->cancelButton(), Qt::LeftButton);
  flush();
  EXPECT_FALSE(page->verificationOverlayShown());
  EXPECT_FALSE(overlay->isVisible());
  EXPECT_FALSE(page->verifying());
  // Cancel still moves to the page that was being checked, and shows the review already cached for
  // it instead of waiting for the check to finish.
  EXPECT_EQ(page->previewPage(), 2);
  EXPECT_GT(page->verificationGate().generation(), generation) << "the running check is stale";
  EXPECT_EQ(page->shownReport().issues.size(), 1u) << "the review cached for page 2";
  EXPECT_EQ(page->banner()->state(), MobilePrintQualityBanner::State::warnings);

  // No target page and nothing cached: the page shown with the full report.
  page->_showVerificationOverlay(std::nullopt);
  // Emptied with the overlay already up, so the lookup that finds nothing is the one made by
  // Cancel itself.
  page->reviewCache().clear();
  page->_cancelRepresentativeVerification();
  // Without a target the preview stays where the first Cancel put it. The issue was added to a
  // copy, so the full report is still empty and the banner returns from warnings to passed.
  EXPECT_EQ(page->previewPage(), 2);
  EXPECT_TRUE(page->shownReport().issues.empty());
  EXPECT_EQ(page->banner()->state(), MobilePrintQualityBanner::State::passed);
}

TEST_F(PrintScreenChrome, BackIsRefusedWhilePrinting) {
  addGoodCode();
  MobilePrintPreviewPage *page = open();
  ASSERT_NE(page, nullptr);
  // The first flag stands for a job being started, the second for one that is running. Here only
  // the second is set, and that is the one that holds the page.
  page->setPrintActivity(false, true);
  EXPECT_FALSE(shell->pop());
  EXPECT_EQ(shell->currentPage(), page);
  EXPECT_EQ(ToastManager::instance().text(), i18n::tr(QStringLiteral("mobilePrintBusyCancelFirst")));
  // The toast manager is a single shared instance, so its text would otherwise stay on for
  // whatever runs next.
  ToastManager::instance().dismiss();
  // Only a running job holds the page; one being started does not.
  page->setPrintActivity(true, false);
  EXPECT_TRUE(shell->pop());
  // The page's closing has to be worked off first; the adapter is looked at only after that.
  flush();
  EXPECT_FALSE(MobilePrintPreviewAdapter::isBuilt()) << "closing put the desktop editor back";
}

// The same open page answers blocked and then handedOff, with only the code added in between, so
// the label is judged at each request and not once when the page opens.
TEST_F(PrintScreenChrome, ALabelWithNothingToPrintIsBlocked) {
  MobilePrintPreviewPage *page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->requestPrint(), MobilePrintPreviewPage::RequestOutcome::blocked);
  EXPECT_FALSE(page->printJob().printing());
  addGoodCode();
  EXPECT_EQ(page->requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
}

TEST_F(PrintScreenChrome, CancelLeavesThePageAndPutsTheDesktopEditorBack) {
  addGoodCode();
  MobilePrintPreviewPage *page = open();
  ASSERT_NE(page, nullptr);
  // Checked before the click, so that the false at the end means the closing undid it and not that
  // it was never built.
  ASSERT_TRUE(MobilePrintPreviewAdapter::isBuilt());
  // QPointer turns null when the page is destroyed. That proves the page is gone and not merely
  // hidden, and the raw pointer is not touched after the click.
  QPointer<MobilePrintPreviewPage> shown(page);
  auto *cancel = page->findChild<QPushButton *>(QStringLiteral("printPreviewCancel"));
  ASSERT_NE(cancel, nullptr);
  QTest::mouseClick(cancel, Qt::LeftButton);
  flush();
  // Depth 1 leaves just the page the shell started with.
  EXPECT_EQ(shell->depth(), 1);
  EXPECT_TRUE(shown.isNull());
  EXPECT_FALSE(MobilePrintPreviewAdapter::isBuilt());
}

TEST(PrintScreenFailureText, AtMostFourLinesCutWithAnEllipsis) {
  QFont font;
  // Font and width are the ones passed to _errorLines(), so the metrics measure the lines by the
  // same measure they were cut with.
  font.setPixelSize(13);
  const QFontMetrics metrics(font);
  const int width = 200;
  const QString word = QStringLiteral("printer ");
  struct Case {
    const char *name;
    QString text;
    int lines;
    bool cut;
  };
  // The long text is 60 times 8 characters, 479 after trimming. Four lines of 200 pixels would
  // have to fit it into 800 pixels, under 2 pixels a character, so it is cut in any usual font.
  // The text with a line feed stays under the limit and must come out without an ellipsis.
  const std::vector<Case> cases{
      {"one short line", QStringLiteral("Failed to get printer information"), 1, false},
      {"a line feed keeps its break", QStringLiteral("first\nsecond"), 2, false},
      {"long text", word.repeated(60).trimmed(), 4, true},
  };
  for (const Case &c : cases) {
    const QString shown = MobilePrintPreviewPage::_errorLines(c.text, font, width, 4);
    const QStringList lines = shown.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), c.lines) << c.name << ": " << shown.toStdString();
    EXPECT_EQ(shown.endsWith(QChar(0x2026)), c.cut) << c.name;
    // The last line is measured with its ellipsis, so the cut has to leave room for that character
    // too.
    for (const QString &line : lines)
      EXPECT_LE(metrics.horizontalAdvance(line), width) << c.name;
  }
}

TEST_F(PrintScreenChrome, ALabelWithAnUnreadablePictureIsToldInTheInterfaceLanguage) {
  auto picture = std::make_shared<MobileShape>(MobileShapeType::image, 25, 15, 10, 10);
  picture->imagePath = QStringLiteral("/nonexistent/zantor/picture.png");
  auto box = std::make_shared<MobileShape>(MobileShapeType::rect, 10, 10, 5, 5);
  box->type = static_cast<MobileShapeType>(42);  // a kind this program does not know
  document.document().setShapes({picture, box});
  // open() is not used here because this start is meant to end with an error.
  MobilePrintPreviewPage *page = openUntilStarted();
  ASSERT_NE(page, nullptr);
  // ASSERT, because reading an empty optional on the next line would be undefined behaviour.
  ASSERT_TRUE(page->initError().has_value());
  const QString told = *page->initError();
  EXPECT_TRUE(told.contains(QStringLiteral("Image"))) << told.toStdString();
  EXPECT_FALSE(told.contains(QStringLiteral("MobileShapeType"))) << told.toStdString();
  // The CJK blocks of Unicode begin at 0x2E80. Latin letters and the ellipsis (0x2026) lie below
  // it, a character such as 中 (0x4E2D) lies above and fails the check.
  for (const QChar c : told)
    EXPECT_LT(c.unicode(), 0x2E80) << "a Chinese text on the English page: " << told.toStdString();
}

TEST_F(PrintScreenChrome, TheFailureScreen) {
  // Set before the page opens: a newer printer has to be asked for its resolution, and here that
  // query fails, which is what brings up the failure screen.
  globals::isOldPrinter = false;
  addGoodCode();
  MobilePrintPreviewPage *page = openUntilStarted();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->initError().has_value());
  flush();
  const auto *text = page->findChild<QLabel *>(QStringLiteral("printPreviewFailureText"));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->isVisible());
  EXPECT_EQ(text->text(), QStringLiteral("Failed to get printer information"));
  // findChildren() also returns labels that are hidden at the moment, so only the visible ones are
  // gathered before looking for the title and the heading.
  QStringList shown;
  for (const QLabel *label : page->findChildren<QLabel *>())
    if (label->isVisible())
      shown << label->text();
  EXPECT_TRUE(shown.contains(QStringLiteral("Loading canceled or failed")));
  EXPECT_TRUE(shown.contains(QStringLiteral("Print & Preview")));
  const auto *appBarPrint = page->findChild<QPushButton *>(QStringLiteral("printPreviewAppBarPrint"));
  ASSERT_NE(appBarPrint, nullptr);
  EXPECT_FALSE(appBarPrint->isVisible()) << "no Print without a pipeline";
  const auto *retry = page->findChild<QPushButton *>(QStringLiteral("printPreviewRetry"));
  ASSERT_NE(retry, nullptr);
  EXPECT_TRUE(retry->isVisible());
  saveScreen(QStringLiteral("print_preview_page_failure"));
}

TEST_F(PrintScreenChrome, ThePrinterDropdownFadesWhileThePrinterChanges) {
  addGoodCode();
  MobilePrintPreviewPage *page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_DOUBLE_EQ(page->printerDropdownOpacity(), 1.0);
  page->setSwitchingPrinter(true);
  // Half the fade must lie strictly between both ends, which a jump straight to 0.6 would fail.
  // The full fade added after it makes one and a half, so the value has come to rest at 0.6.
  advance(MobilePrintPreviewPage::kPrinterFadeMs / 2);
  EXPECT_GT(page->printerDropdownOpacity(), 0.6);
  EXPECT_LT(page->printerDropdownOpacity(), 1.0);
  advance(MobilePrintPreviewPage::kPrinterFadeMs);
  EXPECT_DOUBLE_EQ(page->printerDropdownOpacity(), 0.6);
  saveScreen(QStringLiteral("print_preview_page_switching"));
  page->setSwitchingPrinter(false);
  // A little more than the fade time, so the last step of the animation is past when the exact end
  // value is compared.
  advance(MobilePrintPreviewPage::kPrinterFadeMs + 16);
  EXPECT_DOUBLE_EQ(page->printerDropdownOpacity(), 1.0);
}
