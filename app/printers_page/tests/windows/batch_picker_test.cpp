// The batch-send printer picker: ticks, the confirm button's look, what confirm hands
// over (matched to the connected list of the moment) and the backdrop.
#include "printers_page/overlay_batch_send.h"

#include "i18n/app_localization.h"
#include "link/globals.h"
#include "settings_pages/batch_send.h"
#include "support/page_fixture.h"

#include <QTest>

namespace {

class BatchPickerTest : public PageFixture {
 protected:
  // The order matters to the tests: Alpha, Beta and Gamma are rows 0, 1 and 2 in the picker and
  // the same places in globals::multiSelected.
  BatchPickerTest() {
    pc->update_connectedPrinterList(
        {discovered(QStringLiteral("Alpha"), QStringLiteral("UID-A"), "127.0.0.2"),
         discovered(QStringLiteral("Beta"), QStringLiteral("UID-B"), "127.0.0.3"),
         discovered(QStringLiteral("Gamma"), QStringLiteral("UID-C"), "127.0.0.4")});
  }

  OverlayBatchSend *open() {
    printers_page::showBatchSendPicker(QStringLiteral("Send"), [this] { ++confirmed; });
    // Half a second covers the staggered rows, the third of which is due 60 ms after the first.
    // The last picker found is taken, since an earlier one may still be a child of the window.
    advance(500);
    const auto pickers = window->findChildren<OverlayBatchSend *>();
    return pickers.isEmpty() ? nullptr : pickers.last();
  }
  // Settling first lets a removed picker be deleted. It moves no page time, so a removal that is
  // still waiting for its delay counts as shown.
  bool pickerShown() {
    settle();
    for (OverlayBatchSend *p : window->findChildren<OverlayBatchSend *>()) {
      if (p->isVisible()) {
        return true;
      }
    }
    return false;
  }

  int confirmed = 0;
};

TEST_F(BatchPickerTest, TicksDecideTheButtonsLookAndConfirmHandsThemOver) {
  OverlayBatchSend *picker = open();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->btns(), (QList<bool>{false, false, false}));
  EXPECT_FALSE(picker->confirmButton()->isBright());
  EXPECT_EQ(picker->title(), i18n::tr(QStringLiteral("connectedDevices")).remove(QLatin1Char(':')));
  ASSERT_EQ(picker->rows().size(), 3u);
  EXPECT_TRUE(picker->rows()[2]->appeared()) << "rows appear 30 ms apart";

  // A click on a row toggles its tick, so the second click takes back the first and the button
  // goes dark.
  QTest::mouseClick(picker->rows()[1], Qt::LeftButton);
  EXPECT_TRUE(picker->confirmButton()->isBright());
  QTest::mouseClick(picker->rows()[1], Qt::LeftButton);
  EXPECT_FALSE(picker->confirmButton()->isBright()) << "nothing ticked: dark again";

  picker->onPressed(0);
  picker->onPressed(2);
  // Two presses on row 2 cancel out, leaving row 0 ticked, yet the last toggled index is still 2.
  picker->onPressed(2);
  EXPECT_EQ(picker->btns(), (QList<bool>{true, false, false}));
  EXPECT_EQ(picker->lastToggledIndex(), 2) << "the last toggled row, not -1";
  EXPECT_TRUE(picker->confirmButton()->isBright());
  // A third press ticks row 2 again, so confirm should hand over true, false, true.
  picker->onPressed(2);
  grab(QStringLiteral("batch_picker_ticks"));

  // A leftover list of the wrong length shows that confirm replaces the whole list and does not
  // merely set entries in it.
  globals::multiSelected = {false};
  QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
  EXPECT_EQ(globals::multiSelected, (QList<bool>{true, false, true}));
  EXPECT_EQ(confirmed, 1);
  // The two steps bracket the 280 ms delay: at 200 ms the picker is still up, at 400 ms it is
  // gone. The callback has already run by then.
  advance(200);
  EXPECT_TRUE(pickerShown()) << "removed only 280 ms after confirm";
  advance(200);
  EXPECT_FALSE(pickerShown());
}

TEST_F(BatchPickerTest, TheBackdropClosesWithoutConfirming) {
  // These values differ from anything this picker would hand over for three printers, so finding
  // them unchanged proves that nothing was written.
  globals::multiSelected = {true, true};
  OverlayBatchSend *picker = open();
  ASSERT_NE(picker, nullptr);
  picker->onPressed(1);
  // The click goes to the picker itself near its top left corner, where the backdrop is and not a
  // row or button.
  QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(5, 5));
  advance(600);
  EXPECT_FALSE(pickerShown());
  EXPECT_EQ(globals::multiSelected, (QList<bool>{true, true}));
  EXPECT_EQ(confirmed, 0);
}

TEST_F(BatchPickerTest, TicksFollowTheirPrintersWhenTheListChangesWhileOpen) {
  OverlayBatchSend *picker = open();
  ASSERT_NE(picker, nullptr);
  picker->onPressed(1);  // Beta
  picker->onPressed(2);  // Gamma
  // Alpha leaves (a USB printer pruned) and Delta arrives while the picker is open.
  QList<PrinterEntry> now = pc->connectedPrinterList.mid(1);
  now << discovered(QStringLiteral("Delta"), QStringLiteral("UID-D"), "127.0.0.5");
  pc->update_connectedPrinterList(now);
  settle();
  EXPECT_EQ(picker->rows().size(), 3u) << "a printer that came later gets no row";
  picker->confirm();
  EXPECT_EQ(globals::multiSelected, (QList<bool>{true, true, false})) << "Beta and Gamma at their new places";

  // The identity decides, also for a copy of the entry with the uid in other letters.
  const QList<PrinterEntry> shown{
      discovered(QStringLiteral("Same name"), QStringLiteral("uid-x"), "127.0.0.6"),
      discovered(QStringLiteral("Same name"), QStringLiteral("UID-Y"), "127.0.0.7")};
  const QList<PrinterEntry> later{
      discovered(QStringLiteral("Same name"), QStringLiteral("UID-Y"), "127.0.0.7"),
      discovered(QStringLiteral("Same name"), QStringLiteral("UID-X"), "127.0.0.6")};
  // Both names are equal, so the uid has to decide, whatever its case. The ticked uid-x stands
  // second in the later list, which gives false, true.
  EXPECT_EQ(OverlayBatchSend::ticksForList(shown, {true, false}, later), (QList<bool>{false, true}));
  EXPECT_EQ(OverlayBatchSend::ticksForList({}, {}, {}), QList<bool>{}) << "no printer: an empty list";
}

TEST_F(BatchPickerTest, WithNoPrinterConfirmHandsOverAnEmptyList) {
  // The list is emptied before opening because the rows are made from the printers connected at
  // that moment.
  pc->update_connectedPrinterList({});
  OverlayBatchSend *picker = open();
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->rows().empty());
  globals::multiSelected = {true};
  picker->confirm();
  EXPECT_TRUE(globals::multiSelected.isEmpty());
  EXPECT_EQ(confirmed, 1);
  // Lets the delayed removal after confirm happen within the test.
  advance(400);
}

}  // namespace
