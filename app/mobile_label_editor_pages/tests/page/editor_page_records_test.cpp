// The record bar and its record number dialog.

#include "i18n/app_localization.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor_pages/mobile_canvas_area.h"
#include "mobile_label_editor_pages/mobile_record_bar.h"
#include "support/editor_page_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the record bar and its number dialog through real clicks and key presses, and checks the
// preview index they leave behind. Records come from a shape with several PDF pages, so each test
// opens the page, calls withRecords and then works on the bar. The index counts from 0 while the
// counter and the dialog count from 1. Tests that type a number go through submit, which needs the
// dialog to be open already.
class EditorRecords : public EditorPageFixture {
 protected:
  // A PDF shape showing `pages` pages gives as many records.
  void withRecords(int pages) {
    auto pdf = shape(MobileShapeType::image, 30, 20, 20, 20);
    for (int i = 0; i < pages; ++i) {
      // Only the number of entries matters to these tests, so each page holds just its own index
      // as text.
      pdf->pdfPages.push_back(QByteArray::number(i));
    }
    controller->document().setShapes({pdf});
    flush();
  }
  MobileRecordBar *bar() const { return page->canvasArea()->recordBar(); }
  QLineEdit *dialogField() const {
    auto *dialog = MobileFunctionalDialog::shown();
    return dialog ? dialog->findChild<QLineEdit *>() : nullptr;
  }
  void submit(const QString &text) {
    QLineEdit *field = dialogField();
    // A failed assertion here leaves only this helper, and the calling test carries on with its
    // next line.
    ASSERT_NE(field, nullptr);
    // The dialog opens with the current number filled in; selecting it lets the typed text replace
    // it instead of being added to it.
    field->selectAll();
    QTest::keyClicks(field, text);
    // Empty text types no key at all, so Backspace is needed to delete the selected number.
    if (text.isEmpty()) {
      QTest::keyClick(field, Qt::Key_Backspace);
    }
    QTest::mouseClick(MobileFunctionalDialog::shown()->findChild<QPushButton *>("record_number_confirm"),
                      Qt::LeftButton);
    flush();
  }
};

TEST_F(EditorRecords, NoBarWithOneRecordOrNone) {
  open(104, 75);
  EXPECT_FALSE(bar()->isVisible());
  withRecords(1);
  EXPECT_FALSE(bar()->isVisible());
  withRecords(5);
  EXPECT_TRUE(bar()->isVisible());
  EXPECT_EQ(bar()->counter()->text(), "1 / 5");
  EXPECT_EQ(bar()->accessibleName(),
            i18n::tr("mobileLabelEditorRecordPreview", {{"current", "1"}, {"total", "5"}}));
}

TEST_F(EditorRecords, PreviousAndNextStopAtTheEnds) {
  open(104, 75);
  withRecords(3);
  EXPECT_FALSE(bar()->previousButton()->isEnabled());
  EXPECT_TRUE(bar()->nextButton()->isEnabled());
  // Two presses go from index 0 to 2, the last of three records, where the next button must switch
  // off.
  QTest::mouseClick(bar()->nextButton(), Qt::LeftButton);
  QTest::mouseClick(bar()->nextButton(), Qt::LeftButton);
  EXPECT_EQ(controller->codes().previewRecordIndex(), 2);
  EXPECT_FALSE(bar()->nextButton()->isEnabled());
  EXPECT_TRUE(bar()->previousButton()->isEnabled());
  QTest::mouseClick(bar()->previousButton(), Qt::LeftButton);
  EXPECT_EQ(bar()->counter()->text(), "2 / 3");
}

TEST_F(EditorRecords, NoRiskyRecordGivesAToast) {
  open(104, 75);
  withRecords(3);
  QTest::mouseClick(bar()->warningButton(), Qt::LeftButton);
  flush();
  EXPECT_TRUE(ToastManager::instance().isShown());
  EXPECT_EQ(ToastManager::instance().text(), i18n::tr("mobileLabelEditorNoRiskRecord"));
  // The index is still 0, so a press that finds no risky record does not move the preview.
  EXPECT_EQ(controller->codes().previewRecordIndex(), 0);
}

TEST_F(EditorRecords, TheDialogTakesANumberFromOneToCount) {
  open(104, 75);
  withRecords(5);
  // Index 1 is the second record, which is why the dialog must open showing 2.
  controller->codes().setPreviewRecordIndex(1);
  flush();
  saveScreen("editor_record_bar_2_of_5");
  QTest::mouseClick(bar()->counter(), Qt::LeftButton);
  flush();
  ASSERT_NE(dialogField(), nullptr);
  EXPECT_EQ(dialogField()->text(), "2");
  const QString rangeError = i18n::tr("mobileLabelEditorRecordRangeError", {{"count", "5"}});
  // Just below the range, just above it, not a number, and empty. Each must leave the dialog open,
  // as the next round types into the same one.
  for (const QString &bad : {QString("0"), QString("6"), QString("abc"), QString()}) {
    submit(bad);
    ASSERT_NE(MobileFunctionalDialog::shown(), nullptr) << bad.toStdString();
    auto *error = MobileFunctionalDialog::shown()->findChild<QLabel *>("record_number_error");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), rangeError);
    EXPECT_EQ(controller->codes().previewRecordIndex(), 1);
  }
  // Pins the English wording with the count filled in, so this line depends on the tests running
  // in English.
  EXPECT_EQ(rangeError, "Enter a number from 1 to 5");
  saveScreen("editor_record_dialog_range_error");
  // The spaces around the number are ignored: " 3 " is accepted and becomes index 2.
  submit(" 3 ");
  EXPECT_EQ(MobileFunctionalDialog::shown(), nullptr);
  EXPECT_EQ(controller->codes().previewRecordIndex(), 2);
}

TEST_F(EditorRecords, ClosingTheDialogChangesNothingAndALateResultIsDropped) {
  open(104, 75);
  withRecords(5);
  bar()->_showRecordIndexDialog(5);
  flush();
  ASSERT_NE(MobileFunctionalDialog::shown(), nullptr);
  QTest::mouseClick(MobileFunctionalDialog::shown()->closeButton(), Qt::LeftButton);
  flush();
  EXPECT_EQ(MobileFunctionalDialog::shown(), nullptr);
  EXPECT_EQ(controller->codes().previewRecordIndex(), 0);

  // The page goes while the dialog is open: confirming then moves nothing.
  QPointer<Controller> kept(controller);
  controller->document().setShapes({});
  // A second bar is used so that it can be deleted on its own while the page and its controller
  // live on.
  auto *other = new MobileRecordBar(*controller, window.get());
  withRecords(5);
  other->_showRecordIndexDialog(5);
  flush();
  // The dialog outlives the bar that opened it, and submit below still finds it and presses its
  // confirm button.
  delete other;
  submit("4");
  ASSERT_TRUE(kept);
  EXPECT_EQ(controller->codes().previewRecordIndex(), 0);
}

TEST(MobileRecordBarParse, NumbersOutsideTheRangeAreRefused) {
  struct Case {
    const char *text;
    std::optional<int> index;
  };
  // With five records the text 3 gives index 2 and 5 gives 4. A fraction is refused rather than
  // rounded, and the long row of nines is too large even for a 64-bit integer, so overflow must
  // also end in no value.
  for (const Case &c :
       {Case{" 3 ", 2}, Case{"1", 0}, Case{"5", 4}, Case{"0", std::nullopt}, Case{"6", std::nullopt},
        Case{"abc", std::nullopt}, Case{"", std::nullopt}, Case{"2.5", std::nullopt},
        Case{"99999999999999999999", std::nullopt}, Case{"-1", std::nullopt}}) {
    EXPECT_EQ(MobileRecordBar::parseRecordNumber(QString::fromUtf8(c.text), 5), c.index) << c.text;
  }
}
}  // namespace
