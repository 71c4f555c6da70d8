/*
 * Drives the AI builder sheet with simulated key presses and clicks, and checks its rows, its
 * messages and the string it gives back. The fixture starts the sheet as a coroutine task whose
 * outcome goes into one shared result, and returns the builder widget found inside the bottom
 * sheet on show. The tests open it on a string, change rows through the widget, and read the
 * assembled text, the error labels or the confirm button. The result can be read only once the
 * sheet has been confirmed or left, so flush() has to run between the click and the check.
 */
#include "mobile_label_editor_pages/panels/gs1_ai_builder_sheet.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_pages/mobile_bottom_sheet.h"
#include "panels/panel_gallery.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class Gs1Sheet : public PanelGallery {
 protected:
  Gs1Sheet() { endColumn(); }
  // Several tests end with the sheet still open. It is dismissed here, and the flush runs what
  // that leaves pending while the result member and the base's window still exist, as both are
  // destroyed after this body.
  ~Gs1Sheet() override {
    if (MobileBottomSheet *sheet = MobileBottomSheet::shown()) {
      sheet->dismiss();
    }
    flush();
  }
  // Returns null when no bottom sheet is on show. Opening again in the same test replaces the
  // earlier awaited result, so only the latest opening can be checked through it.
  Gs1AiBuilderSheet *open(const QString &data, bool parentheses = true) {
    result = start(Gs1AiBuilderSheet::show(window.get(), data, parentheses));
    flush();
    MobileBottomSheet *sheet = MobileBottomSheet::shown();
    return sheet ? sheet->findChild<Gs1AiBuilderSheet *>() : nullptr;
  }
  // Real key events let the field refuse characters and limit the length as it does for a user;
  // setText() would pass by a validator. A failed ASSERT leaves this helper only, and the calling
  // test goes on.
  void type(Gs1AiBuilderSheet *sheet, int row, const QString &text) {
    QLineEdit *field = sheet->valueField(row);
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    flush();
  }
  Awaited<std::optional<QString>> result;
};

}  // namespace

TEST_F(Gs1Sheet, ElementsBecomeRowsAndTheResultFollowsTheBrackets) {
  Gs1AiBuilderSheet *sheet = open(QStringLiteral("(01)09501101530003(17)251231"));
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(sheet->rowCount(), 2);
  EXPECT_EQ(sheet->rowAi(0), QStringLiteral("01"));
  EXPECT_EQ(sheet->rowValue(0), QStringLiteral("09501101530003"));
  EXPECT_EQ(sheet->rowAi(1), QStringLiteral("17"));
  EXPECT_EQ(sheet->aiDropdown(1)->shownText(), QStringLiteral("(17) USE BY/EXPIRY"));
  EXPECT_EQ(sheet->valueField(1)->placeholderText(), QStringLiteral("YYMMDD"));
  EXPECT_FALSE(sheet->showsOverwriteWarning());
  EXPECT_EQ(sheet->warningBox(), nullptr);
  EXPECT_TRUE(sheet->confirmButton()->isEnabled());
  saveScreen(QStringLiteral("gs1_ai_builder_sheet"));
  QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
  flush();
  ASSERT_TRUE(result.done());
  EXPECT_EQ(result.get(), QStringLiteral("(01)09501101530003(17)251231"));

  // The flag changes the brackets alone: the same input with round brackets is parsed into the
  // same elements and shown as [01] and [17].
  sheet = open(QStringLiteral("(01)09501101530003(17)251231"), false);
  EXPECT_EQ(sheet->preview()->text(), QStringLiteral("[01]09501101530003[17]251231"));
}

TEST_F(Gs1Sheet, AVaryingLastDigitIsItsOwnList) {
  // The key 3103 is split into the listed AI 310n and its last digit 3, so the row has two
  // dropdowns.
  Gs1AiBuilderSheet *sheet = open(QStringLiteral("(3103)001234"));
  ASSERT_EQ(sheet->rowCount(), 1);
  EXPECT_EQ(sheet->aiDropdown(0)->shownText(), QStringLiteral("(310n) NET WEIGHT (kg)"));
  ASSERT_NE(sheet->digitDropdown(0), nullptr);
  EXPECT_EQ(sheet->digitDropdown(0)->items(), (QStringList{"0", "1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(sheet->digitDropdown(0)->shownText(), QStringLiteral("3"));
  EXPECT_EQ(sheet->assembled(), QStringLiteral("(3103)001234"));
  // onChanged takes a list index, not a digit. The list starts at 0, so index 2 is the digit 2 and
  // 3103 becomes 3102.
  sheet->digitDropdown(0)->params().onChanged(2);
  flush();
  EXPECT_EQ(sheet->assembled(), QStringLiteral("(3102)001234"));
  // Another AI keeps the value and resets the digit.
  sheet->aiDropdown(0)->params().onChanged(16);  // (315n) NET VOLUME (l)
  flush();
  EXPECT_EQ(sheet->rowAi(0), QStringLiteral("315"));
  EXPECT_EQ(sheet->rowDigit(0), 0);
  EXPECT_EQ(sheet->rowValue(0), QStringLiteral("001234"));

  // A parsed digit of 7: no item shown, kept in the result.
  sheet = open(QStringLiteral("(3107)001234"));
  EXPECT_EQ(sheet->digitDropdown(0)->shownText(), QString());
  EXPECT_EQ(sheet->assembled(), QStringLiteral("(3107)001234"));
}

TEST_F(Gs1Sheet, TextThatIsNoElementStringIsReplacedOnlyByAValidOne) {
  Gs1AiBuilderSheet *sheet = open(QStringLiteral("hello"));
  ASSERT_EQ(sheet->rowCount(), 1);
  EXPECT_EQ(sheet->rowAi(0), QStringLiteral("01"));
  EXPECT_TRUE(sheet->rowValue(0).isEmpty());
  // The sheet warns because confirming would replace text it could not parse, and the one empty
  // row keeps the confirm button disabled.
  ASSERT_NE(sheet->warningBox(), nullptr);
  EXPECT_FALSE(sheet->confirmButton()->isEnabled());
  EXPECT_EQ(sheet->errorLabel(0)->text(), QStringLiteral("Enter a value"));
  saveScreen(QStringLiteral("gs1_ai_builder_sheet_overwrite"));
  type(sheet, 0, QStringLiteral("0950110153000x4"));  // digits only: the x is refused
  EXPECT_EQ(sheet->rowValue(0), QStringLiteral("09501101530004"));
  // Over the first 13 digits, weighted 3, 1, 3 and so on, the sum is 47. The next multiple of ten
  // is 50, so the last digit has to be 3 and the typed 4 is an error.
  EXPECT_EQ(sheet->errorLabel(0)->text(), QStringLiteral("Check digit should be 3"));
  EXPECT_TRUE(sheet->errorLabel(0)->styleSheet().contains(QStringLiteral("#FF5252")));
  EXPECT_FALSE(sheet->confirmButton()->isEnabled());
  saveScreen(QStringLiteral("gs1_ai_builder_sheet_check_digit"));
  // Fifteen digits are typed and the last one is dropped, which leaves 09501101530003 with its
  // correct check digit.
  type(sheet, 0, QStringLiteral("095011015300031"));  // at most 14 characters
  EXPECT_EQ(sheet->rowValue(0), QStringLiteral("09501101530003"));
  EXPECT_FALSE(sheet->errorLabel(0)->isVisible());
  EXPECT_TRUE(sheet->confirmButton()->isEnabled());

  // Empty data also starts with one 01 row, but there is nothing to overwrite and so no warning.
  sheet = open(QString());
  EXPECT_FALSE(sheet->showsOverwriteWarning());
  EXPECT_EQ(sheet->rowAi(0), QStringLiteral("01"));
}

TEST_F(Gs1Sheet, RowsAreAddedAndRemovedAndUnknownAisPassAsTyped) {
  Gs1AiBuilderSheet *sheet = open(QStringLiteral("(99)ABC"));
  // The dropdown shows the entry 00 although the row's AI is 99. The assembled string keeps 99, so
  // the AI must not be read from the dropdown's text.
  EXPECT_EQ(sheet->aiDropdown(0)->shownText(), QStringLiteral("(00) SSCC"));
  EXPECT_EQ(sheet->errorLabel(0)->text(),
            QStringLiteral("AI not in the built-in list; it will be used as typed"));
  // This note is orange and leaves the confirm button enabled, unlike the red check digit error,
  // which blocks it.
  EXPECT_TRUE(sheet->errorLabel(0)->styleSheet().contains(QStringLiteral("#FF9800")));
  EXPECT_TRUE(sheet->confirmButton()->isEnabled());
  EXPECT_EQ(sheet->assembled(), QStringLiteral("(99)ABC"));
  QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("gs1AddRow")), Qt::LeftButton);
  flush();
  ASSERT_EQ(sheet->rowCount(), 2);
  EXPECT_EQ(sheet->rowAi(1), QStringLiteral("10"));
  EXPECT_FALSE(sheet->confirmButton()->isEnabled());  // the new row is empty
  // The higher index goes first so that 0 still names the old row. Removing the last row leaves a
  // fresh, empty 01 row, so the sheet is not without rows.
  sheet->removeRow(1);
  sheet->removeRow(0);
  ASSERT_EQ(sheet->rowCount(), 1);
  EXPECT_EQ(sheet->rowAi(0), QStringLiteral("01"));
  EXPECT_TRUE(sheet->rowValue(0).isEmpty());

  // An unknown AI is free in its format but not in its presence: an empty value still blocks the
  // confirm button.
  sheet = open(QStringLiteral("(99)"));
  EXPECT_EQ(sheet->errorLabel(0)->text(), QStringLiteral("Enter a value"));
  EXPECT_FALSE(sheet->confirmButton()->isEnabled());
  // Lengths of an AI outside the catalog count as 0 in the texts; fixed and ranged lengths.
  sheet = open(QStringLiteral("(01)123(10)ABCDEFGHIJKLMNOPQRSTU"));
  EXPECT_EQ(sheet->errorLabel(0)->text(), QStringLiteral("Must be exactly 14 characters"));
}

TEST_F(Gs1Sheet, CancelTheCrossAndTheScrimGiveNothing) {
  const std::function<void(Gs1AiBuilderSheet *)> ways[] = {
      [](Gs1AiBuilderSheet *sheet) {
        QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("gs1Cancel")), Qt::LeftButton);
      },
      [](Gs1AiBuilderSheet *sheet) { QTest::mouseClick(sheet->closeButton(), Qt::LeftButton); },
      [](Gs1AiBuilderSheet *) {
        // The click goes to the bottom sheet widget itself, near its top left corner, where the
        // scrim is hit and not the panel with the rows.
        QTest::mouseClick(MobileBottomSheet::shown(), Qt::LeftButton, {}, QPoint(10, 10));
      },
  };
  for (const auto &way : ways) {
    Gs1AiBuilderSheet *sheet = open(QStringLiteral("(01)09501101530003"));
    ASSERT_NE(sheet, nullptr);
    way(sheet);
    flush();
    ASSERT_TRUE(result.done());
    // Leaving gives nullopt and not an empty string, so a caller can tell it from a confirmed
    // text, even though the sheet held a valid element here.
    EXPECT_EQ(result.get(), std::nullopt);
  }
}
