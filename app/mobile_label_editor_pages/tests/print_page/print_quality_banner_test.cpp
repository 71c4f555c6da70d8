// The print-quality banner in its six states with its sentences, and the darkness field.
#include "label_editor/models/editor_print_settings.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/print/mobile_print_quality_banner.h"
#include "mobile_label_editor_pages/print/print_darkness_field.h"
#include "panels/panel_gallery.h"

#include <QAccessible>
#include <QTest>
#include <QToolButton>

namespace {

// Index and record are zero-based here, while the sentences print them plus one: index 2 reads
// "component 3" and record 4 reads "Record 5". Leaving record out gives an issue that belongs to
// no record, so its sentence names the component alone.
PrintQualityIssue issueOf(PrintQualityIssueCode code, int index, const char *component, const char *detail,
                          std::optional<int> record = std::nullopt) {
  return PrintQualityIssue{
      code,  PrintQualitySeverity::warning, index, QString::fromUtf8(component), QString::fromUtf8(detail),
      record};
}

// The suppressed number stands for findings that were counted but not kept as issues. It raises
// the total in the banner's text and adds no detail sentence.
PrintQualityReport reportOf(int barcodes, std::vector<PrintQualityIssue> issues, int suppressed = 0) {
  PrintQualityReport report;
  report.barcodeCount = barcodes;
  report.issues = std::move(issues);
  report.suppressedCount = suppressed;
  return report;
}

class PrintQualityBanner : public PanelGallery {};

}  // namespace

// The conditions overlap, so their order decides the state: preparing and failed come before the
// barcode count, an empty count hides the banner even while verifying, and warnings come before
// both verifying and passed.
TEST_F(PrintQualityBanner, StatesFirstMatchWins) {
  using S = MobilePrintQualityBanner::State;
  using P = PrintPreparationStatus;
  const PrintQualityReport none = reportOf(0, {});
  const PrintQualityReport clean = reportOf(2, {});
  const PrintQualityReport warned = reportOf(1, {issueOf(PrintQualityIssueCode::clipped, 0, "QR Code", "x")});
  struct Case {
    const char *name;
    MobilePrintQualityBannerParams params;
    S state;
    const char *text;
  };
  // The rows set two conditions against each other. A failed preparation with a warned report must
  // read as failed, and a warned report that is still being verified must already show its
  // warnings.
  const std::vector<Case> cases{
      {"preparing without codes",
       {none, P::preparing, false},
       S::preparing,
       "Print data is being prepared. Please wait."},
      {"failed",
       {warned, P::failed, false},
       S::failed,
       "Print data preparation failed. Check the label and try again."},
      {"no codes while verifying", {none, P::ready, true}, S::hidden, ""},
      {"verifying",
       {clean, P::ready, true},
       S::verifying,
       "Checking preview readability for 2 barcode(s). You can still print."},
      {"verifying with warnings",
       {warned, P::ready, true},
       S::warnings,
       "1 barcode print warning(s) found. You can still print."},
      {"passed",
       {clean, P::ready, false},
       S::passed,
       "Print data is ready. Basic barcode quality checks passed."},
  };
  // One widget per case goes into the gallery, so the saved screen shows the states below one
  // another, with an empty row for the hidden one.
  for (const Case &c : cases) {
    auto *banner = new MobilePrintQualityBanner(c.params);
    addRow(QString(), banner);
    EXPECT_EQ(banner->state(), c.state) << c.name;
    EXPECT_EQ(banner->text().toStdString(), c.text) << c.name;
    // A Qt widget counts as visible only when its ancestors are shown too, so this check has to
    // come after addRow has placed the banner.
    EXPECT_EQ(banner->isVisible(), c.state != S::hidden) << c.name;
  }
  EXPECT_EQ(MobilePrintQualityBanner::colourOf(S::preparing), QColor(0x5A7BA3));
  EXPECT_EQ(MobilePrintQualityBanner::colourOf(S::failed), QColor(0xC94F4F));
  EXPECT_EQ(MobilePrintQualityBanner::colourOf(S::warnings), QColor(0xD09A36));
  EXPECT_EQ(MobilePrintQualityBanner::colourOf(S::passed), QColor(0x3F8F63));
  endColumn();
  saveScreen(QStringLiteral("print_quality_banner_states"));
}

TEST_F(PrintQualityBanner, SentencesAndDetails) {
  // Index 2 must come out as "component 3", and the detail text is placed in the sentence
  // unchanged.
  EXPECT_EQ(MobilePrintQualityBanner::_issueMessage(
                issueOf(PrintQualityIssueCode::moduleTooSmall, 2, "CODE128", "1 dot"))
                .toStdString(),
            "! CODE128 (component 3) is too small. Its minimum bar/module width is 1 dot and may not scan. "
            "Increase "
            "the barcode size and try again.");
  EXPECT_EQ(
      MobilePrintQualityBanner::_issueMessage(
          issueOf(PrintQualityIssueCode::invalidData, 0, "EAN13", "12AB", 4))
          .toStdString(),
      "! Record 5 data “12AB” for EAN13 (component 1) does not meet the symbology rules; printing is still "
      "allowed.");

  // A hundred issues for records 0 to 99, plus the two put in front below, make 102 listed issues.
  // With the 20 suppressed ones the banner counts 122.
  std::vector<PrintQualityIssue> issues;
  for (int record = 0; record < 100; ++record)
    issues.push_back(issueOf(PrintQualityIssueCode::invalidData, 0, "EAN13", "12AB", record));
  issues.insert(issues.begin(),
                issueOf(PrintQualityIssueCode::quietZoneInsufficient, 1, "QR Code", "0.50 mm"));
  // Inserted last at the front, this issue becomes the first sentence and pushes the quiet-zone
  // issue to second place. The check on front() below relies on that order.
  issues.insert(issues.begin(), issueOf(PrintQualityIssueCode::textTooSmall, 0, "text", "3.60 dots"));
  auto *banner =
      new MobilePrintQualityBanner({reportOf(2, issues, 20), PrintPreparationStatus::ready, false});
  addRow(QString(), banner);
  endColumn();
  EXPECT_EQ(banner->text(), QStringLiteral("122 barcode print warning(s) found. You can still print."));
  EXPECT_FALSE(banner->showsDetails());
  // The explicit point near the top-left corner replaces QTest's default, which is the centre of
  // the widget.
  QTest::mouseClick(banner, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(banner->showsDetails());
  EXPECT_EQ(banner->detailSentences().size(), 102);  // the counted 20 are not listed
  EXPECT_EQ(
      banner->detailSentences().front(),
      QStringLiteral("! text (component 1) is only about 3.60 dots and may be below printer resolution."));
  // A report without warnings closes it; the next warnings open collapsed.
  banner->setParams({reportOf(2, {}), PrintPreparationStatus::ready, false});
  EXPECT_FALSE(banner->showsDetails());
  // The first three issues are the text size, the quiet zone and record 0's invalid data, so the
  // saved screen shows three different sentences.
  banner->setParams(
      {reportOf(2, {issues.begin(), issues.begin() + 3}), PrintPreparationStatus::ready, false});
  EXPECT_FALSE(banner->showsDetails());
  // Opened through the method this time instead of a click. The flush follows so that the new
  // layout is in place before the screen is saved.
  banner->toggleDetails();
  flush();
  saveScreen(QStringLiteral("print_quality_banner_details"));
}

TEST_F(PrintQualityBanner, DarknessField) {
  // down and up are the values the two buttons would report, and selected is the index in the
  // dropdown, with -1 when no item matches the darkness.
  struct Case {
    double darkness, max;
    bool minus, plus;
    double down, up;
    const char *shown;
    int selected;
  };
  // Steps are taken in tenths from the rounded value: 8.46 is 84.6 tenths, rounds to 85, and gives
  // 8.4 and 8.6. A darkness above the maximum is clamped first, so 40 with a maximum of 20 steps
  // down to 19.9. At a limit the blocked side returns the limit itself.
  for (const Case c :
       {Case{15, 15, true, false, 14.9, 15, "15", 15}, Case{0, 15, false, true, 0, 0.1, "0", 0},
        Case{8.46, 15, true, true, 8.4, 8.6, "8.5", -1}, Case{40, 20, true, false, 19.9, 20, "20", 20}}) {
    PrintDarknessField field({c.darkness, c.max, {}});
    EXPECT_EQ(field.minusButton()->isEnabled(), c.minus) << c.darkness;
    EXPECT_EQ(field.plusButton()->isEnabled(), c.plus) << c.darkness;
    EXPECT_DOUBLE_EQ(field.down(), c.down) << c.darkness;
    EXPECT_DOUBLE_EQ(field.up(), c.up) << c.darkness;
    EXPECT_EQ(field.dropdown()->shownText().toStdString(), c.shown) << c.darkness;
    // The dropdown holds the whole numbers from 0 to the maximum, so an item's index equals its
    // darkness: 15 sits at index 15 of 16 items. A shown 8.5 falls between two items and selects
    // none.
    EXPECT_EQ(field.dropdown()->selectedIndex(), c.selected) << c.darkness;
    EXPECT_EQ(field.dropdown()->items().size(), int(c.max) + 1);
  }
  std::vector<double> reported;
  auto *field = new PrintDarknessField({8.46, 15, [&reported](double d) { reported.push_back(d); }});
  addRow(QStringLiteral("Print Darkness: 8.5"), field);
  auto *atMax = new PrintDarknessField({15, 15, {}});
  addRow(QStringLiteral("Print Darkness: max"), atMax);
  endColumn();
  // The clicks report a value but leave the field at 8.46, because nobody calls setParams with the
  // result. That is why minus reports 8.4; had the plus been kept, it would report 8.5.
  QTest::mouseClick(field->plusButton(), Qt::LeftButton);
  QTest::mouseClick(field->minusButton(), Qt::LeftButton);
  field->dropdown()->params().onChanged(3);
  EXPECT_EQ(reported, (std::vector<double>{8.6, 8.4, 3}));
  // Traced: 0.05 is 0.5 tenths, which becomes 1; one step up makes 2 tenths, hence 0.2. Rounding
  // half to even would give 0 and then 0.1.
  EXPECT_EQ(EditorPrintSettings::stepDarkness(1, 0.05, 15), 0.2);  // 0.05 x 10 rounds away from zero
  saveScreen(QStringLiteral("print_darkness_field"));
}

TEST_F(PrintQualityBanner, AssistiveTechnologySeesAButtonOnlyWhileItListsWarnings) {
  const PrintQualityReport warned = reportOf(1, {issueOf(PrintQualityIssueCode::clipped, 0, "QR Code", "x")});
  auto *banner =
      addRow(QString(), new MobilePrintQualityBanner({warned, PrintPreparationStatus::ready, false}));
  // Qt keeps and owns this interface, so the test does not delete it. The same pointer is asked
  // again after each change, which shows that role and state are worked out from the banner's
  // present state.
  QAccessibleInterface *a11y = QAccessible::queryAccessibleInterface(banner);
  ASSERT_NE(a11y, nullptr);
  EXPECT_EQ(a11y->role(), QAccessible::Button);
  EXPECT_TRUE(a11y->state().expandable);
  EXPECT_TRUE(a11y->state().collapsed);
  EXPECT_FALSE(a11y->state().expanded);
  QAccessibleActionInterface *action = a11y->actionInterface();
  ASSERT_NE(action, nullptr);
  // The press action has to open the details just as a mouse click does, and expanded and
  // collapsed must swap together.
  action->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(banner->showsDetails());
  EXPECT_TRUE(a11y->state().expanded);
  EXPECT_FALSE(a11y->state().collapsed);

  // Passed, preparing: no button, and pressing opens nothing.
  for (const MobilePrintQualityBannerParams &params :
       {MobilePrintQualityBannerParams{reportOf(2, {}), PrintPreparationStatus::ready, false},
        MobilePrintQualityBannerParams{warned, PrintPreparationStatus::preparing, false}}) {
    // The details are still open from the press above, so the first pass also shows that new
    // params close them. The second pass keeps the warned report and changes the status, which
    // proves that the state decides the role and not the report.
    banner->setParams(params);
    EXPECT_NE(a11y->role(), QAccessible::Button);
    EXPECT_FALSE(a11y->state().expandable);
    EXPECT_TRUE(action->actionNames().isEmpty());
    // The action is called although no name is offered, since a client may hold on to the
    // interface and press regardless.
    action->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(banner->showsDetails());
  }
}
