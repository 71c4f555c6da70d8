/*
 * Runs batch actions over two simulated printers and checks the order of the printers, the flags
 * each call gets and what is left on each printer. connectTwoPrinters() prepares the shared state:
 * both simulators hold files, both are in the printer list, and the first is current. Most tests
 * then tick printers directly in globals::multiSelected and call runSendingFunction(); the last
 * one ticks them by mouse in the picker and goes on through the delete dialog. The run changes
 * globals::currentIp as it moves between printers, which is how the tests tell where it is.
 */
#include "../../../tests/support/batch_run_sim_fixture.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printer_files/ui/delete_select.h"
#include "printers/command_printer_link.h"
#include "printers/connection_status_holder.h"
#include "printers/printer_entry.h"
#include "printers/printers_controller.h"
#include "printers_page/overlay_batch_send.h"
#include "settings_pages/batch_send.h"
#include "shell/widgets/button_custom.h"
#include "support/overlay_window.h"

#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace files_sim {

// Two simulated printers in the desktop printer list, the first one current; a batch
// run switches between them for real.
class FilesBatchSimTest : public BatchRunSimTest {
 protected:
  void TearDown() override {
    // The second simulator exists only after connectTwoPrinters() has got that far, so a test that
    // failed earlier arrives here with null.
    if (other) {
      other->stop();
    }
    BatchRunSimTest::TearDown();
  }

  // The unique id is derived from the name, so printer A becomes "UID-A". Two entries need
  // different names to stay distinct.
  static PrinterEntry batchEntry(const QString &name, const QString &address) {
    return networkEntry(name.toStdString(), ("UID-" + name).toStdString(), address);
  }

  // Printer A (current, this test's own simulator) and printer B, both with fonts
  // and graphics.
  void connectTwoPrinters() {
    connectTreePrinter();
    // A fatal failure inside the helper would otherwise just return from it, and the code below
    // would dereference a printer that was not started.
    ASSERT_NO_FATAL_FAILURE(startOtherPrinter(other));
    addressA = globals::currentIp;
    addressB = other->address().toString();
    // Both printers get a file in categories 1 and 2, so that finding these empty after a delete
    // means something on either of them.
    for (printer_sim::PrinterSimulator *s : {sim.get(), other.get()}) {
      s->state().putFile(1, QStringLiteral("font.ttf"), "f", QStringLiteral("Fri Jan  5 12:34:00 2024\n"));
      s->state().putFile(2, QStringLiteral("logo.bmp"), "g", QStringLiteral("Fri Jan  5 12:34:00 2024\n"));
    }
    // The order in this list is the order of the flags in globals::multiSelected: index 0 is A,
    // index 1 is B.
    printers->update_connectedPrinterList(
        {batchEntry(QStringLiteral("A"), addressA), batchEntry(QStringLiteral("B"), addressB)});
    holder->updateCurrentConnectedPrinter(printers->connectedPrinterList[0]);
  }

  std::unique_ptr<printer_sim::PrinterSimulator> other;
  QString addressA;
  QString addressB;
};

TEST_P(FilesBatchSimTest, OtherPrintersGetTheBatchFlagsFirstAndTheCurrentOneLast) {
  connectTwoPrinters();
  globals::multiSelected = {true, true};
  QStringList calls;
  const auto record = [&calls](bool a, bool b, bool c, bool d) -> QCoro::Task<bool> {
    // Logs the address that is current during the call and the four flags as digits, so true,
    // false, false, false on B reads as B's address followed by " 1000".
    calls << globals::currentIp + QStringLiteral(" %1%2%3%4").arg(a).arg(b).arg(c).arg(d);
    co_return true;
  };
  EXPECT_EQ(batch_send::isContainsCurrentPrinter(), 0);

  run(batch_send::runSendingFunction(record));

  // B comes first although A is first in the list, because the current printer is kept for the
  // end. Its call differs in the second and third flags.
  EXPECT_EQ(calls, (QStringList{addressB + QStringLiteral(" 1000"), addressA + QStringLiteral(" 1110")}));
  EXPECT_EQ(globals::currentIp, addressA) << "the run ends on the printer that was current";
}

TEST_P(FilesBatchSimTest, AFalseResultEndsTheRunOnThatPrinter) {
  connectTwoPrinters();
  globals::multiSelected = {true, true};
  int calls = 0;
  const auto refuse = [&calls](bool, bool, bool, bool) -> QCoro::Task<bool> {
    ++calls;
    co_return false;
  };
  run(batch_send::runSendingFunction(refuse));
  EXPECT_EQ(calls, 1);
  // B was visited first and refused, so A got no call and the run did not switch back to it.
  EXPECT_EQ(globals::currentIp, addressB);

  // Nothing ticked: nothing runs.
  globals::multiSelected = {false, false};
  run(batch_send::runSendingFunction(refuse));
  EXPECT_EQ(calls, 1);
}

TEST_P(FilesBatchSimTest, DeletingByCategoryOnTwoPrintersEmptiesFontsAndGraphicsOnBoth) {
  connectTwoPrinters();
  globals::multiSelected = {true, true};
  files->fileTypeSelected = {true, true, false, false, false, false};
  globals::fileCategory = 1;
  // The guarded pointer is copied into the callback. It turns null if the controller is deleted,
  // where a plain pointer would dangle.
  QPointer<file_management::FilesController> controller(files);
  const auto batch = [controller](bool a, bool b, bool c, bool d) {
    return controller->deleteAllFileNew(a, b, c, d);
  };

  run(batch_send::runSendingFunction(batch));

  for (printer_sim::PrinterSimulator *s : {sim.get(), other.get()}) {
    EXPECT_TRUE(s->state().files(1).empty());
    EXPECT_TRUE(s->state().files(2).empty());
    EXPECT_FALSE(s->state().files(3).empty()) << "an unticked category stays";
  }
  // Only the current printer, run last, lists its category again.
  EXPECT_EQ(other->state().commands().count(QStringLiteral("fileInquire")), 2);
  EXPECT_EQ(sim->state().commands().count(QStringLiteral("fileInquire")), 3);
}

TEST_P(FilesBatchSimTest, TheBatchDeleteGoesFromThePickerThroughTheDeleteDialogToBothPrinters) {
  connectTwoPrinters();
  auto window = printer_files_ui_test::openOverlayWindow();
  printers_page::installBatchSendPicker();
  SettingsUiHooks::setDeleteSelect(&printer_files_ui::showDeleteSelect);
  const auto step = [this](qint64 ms) { stepClockSettled(ms); };
  // The argument is a null pointer that serves just to name the type to search for; its value is
  // not read.
  const auto shownDialog = [&window]<class T>(T *) -> T * {
    for (T *w : window->findChildren<T *>()) {
      if (w->isVisible()) {
        return w;
      }
    }
    return nullptr;
  };
  // Fonts alone are ticked here. Graphics is added by a click in the dialog, so an empty category
  // 2 at the end shows that the dialog's choice reached the run.
  files->fileTypeSelected = {true, false, false, false, false, false};
  globals::fileCategory = 1;
  QPointer<file_management::FilesController> controller(files);

  batch_send::batchSend(
      i18n::tr(QStringLiteral("deleteAllFile")),
      [controller](bool a, bool b, bool c, bool d) { return controller->deleteAllFileNew(a, b, c, d); });
  step(500);
  OverlayBatchSend *picker = shownDialog(static_cast<OverlayBatchSend *>(nullptr));
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(picker->rows().size(), 2u);
  EXPECT_EQ(picker->btns(), (QList<bool>{false, false})) << "none ticked at first";
  for (auto *row : picker->rows()) {
    QTest::mouseClick(row, Qt::LeftButton);
  }
  window->grab().save(QStringLiteral("/tmp/pf2_batch_picker.png"));
  QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
  step(600);
  EXPECT_EQ(globals::multiSelected, (QList<bool>{true, true}));

  DeleteSelect *dialog = shownDialog(static_cast<DeleteSelect *>(nullptr));
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(dialog->selectors()[1], Qt::LeftButton);  // graphics too
  step(300);
  window->grab().save(QStringLiteral("/tmp/dashboard_delete_select.png"));
  QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
  // The current printer runs last and lists its category again after deleting, so its third
  // inquiry marks the end of the work on both printers.
  pumpUntil([&] { return sim->state().commands().count(QStringLiteral("fileInquire")) >= 3; });
  step(600);

  for (printer_sim::PrinterSimulator *s : {sim.get(), other.get()}) {
    EXPECT_TRUE(s->state().files(1).empty());
    EXPECT_TRUE(s->state().files(2).empty());
  }
  EXPECT_EQ(shownDialog(static_cast<DeleteSelect *>(nullptr)), nullptr);
  // The picker and the dialog hook are process-wide and would stay installed for later tests.
  batch_send::setBatchPrinterPicker(nullptr);
  SettingsUiHooks::setDeleteSelect(nullptr);
  printer_files_ui_test::closeOverlayWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Channels, FilesBatchSimTest, ::testing::Values(false, true));

}  // namespace files_sim
