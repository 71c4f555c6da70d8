// The dashboard's batch upload and the cards' batch delete on three simulated
// printers, each on a loopback address of its own; printer 1 is current.
#include "../../../printer_files/tests/support/batch_run_sim_fixture.h"

#include "core/service_locator.h"
#include "dashboard/dashboard_page.h"
#include "dashboard/machine_info.h"
#include "dashboard/sensor_profile.h"
#include "dashboard/show_printer_details.h"
#include "link/globals.h"
#include "printers/command_printer_link.h"
#include "printers/connection_status_holder.h"
#include "printers/printer_entry.h"
#include "printers/printers_controller.h"
#include "settings_pages/batch_send.h"
#include "shell/dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "shell/widgets/tests/support/chosen_files_dialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using SimPtr = std::unique_ptr<printer_sim::PrinterSimulator>;

// The file page's login, passed at once.
class DashboardSimGate final : public AdminLoginGate {
 public:
  // Ignores its argument and finishes without showing a dialog, so a test that reaches the login
  // goes straight on.
  QCoro::Task<bool> showAdminLogin(int) override { co_return true; }
};

// Printer numbers run through the whole fixture: the same index picks a simulator in simAt(), an
// address in `address`, an entry in the connected list and a tick in globals::multiSelected.
// connectThree() must come first in a test, since it fills all but the ticks and creates the page.
class DashboardBatchSim : public files_sim::BatchRunSimTest {
 protected:
  void SetUp() override {
    BatchRunSimTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the failure has to be
    // checked here before going on.
    if (HasFatalFailure()) {
      return;
    }
    // The tips and panels need a window to show in.
    window = std::make_unique<QWidget>();
    window->resize(1280, 720);
    window->show();
    shell::overlay_host::setRoot(window.get());
    dialog = std::make_shared<ui_widgets_test::ChosenFilesDialog>();
    ui_widgets::DesktopFileDialog::setNativeFileDialog(dialog);
    ASSERT_TRUE(localFiles.isValid());
    // The list must be set before the loop appends to it through the dereference. Each QFile
    // closes at the end of its round, so the bytes are on disk before an upload reads them.
    dialog->files = QStringList();
    for (const char *name : {"label.ttf", "logo.ttf"}) {
      QFile file(localFiles.filePath(QString::fromLatin1(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(QByteArray("bytes of ") + name);
      *dialog->files << file.fileName();
    }
  }
  // Also runs after a SetUp that stopped halfway, so page, simulators and window may still be
  // null. The page goes first, while the simulators and the window it worked with are still there.
  void TearDown() override {
    delete page;
    for (SimPtr &s : others) {
      if (s) {
        s->stop();
      }
    }
    ui_widgets::DesktopFileDialog::setNativeFileDialog(nullptr);
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    // Widgets given to deleteLater() are destroyed now, while the root window still exists;
    // without this they would wait for an event loop that may run only in a later test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    shell::overlay_host::setRoot(nullptr);
    window.reset();
    BatchRunSimTest::TearDown();
  }

  static PrinterEntry simEntry(int i, const QString &address) {
    return networkEntry("Printer " + std::to_string(i), "UID-" + std::to_string(i), address);
  }

  // Printers 0 and 2 on simulators of their own; printer 1, current, on the test's.
  void connectThree() {
    // Connects the test's own simulator first, because globals::currentIp is read below as the
    // address of printer 1.
    connectTreePrinter();
    QStringList addresses;
    for (int i = 0; i < 2; ++i) {
      ASSERT_NO_FATAL_FAILURE(startOtherPrinter(others[i]));
      addresses << others[i]->address().toString();
    }
    address = {addresses[0], globals::currentIp, addresses[1]};
    // All three get the same files, since the tests compare printers 0 and 2 with the fonts noted
    // from printer 1. The name with a quote is there for the batch delete.
    for (int i = 0; i < 3; ++i) {
      simAt(i).state().putFile(1, QStringLiteral("font.ttf"), "f",
                               QStringLiteral("Fri Jan  5 12:34:00 2024\n"));
      simAt(i).state().putFile(1, QStringLiteral("it's.ttf"), "q",
                               QStringLiteral("Fri Jan  5 12:35:00 2024\n"));
      simAt(i).state().putFile(2, QStringLiteral("logo.bmp"), "g",
                               QStringLiteral("Fri Jan  5 12:34:00 2024\n"));
    }
    fontsAtStart = namesOn(1, 1);
    // The list is filled before its entry 1 is made current, and the page is built last, when both
    // are in place.
    printers->update_connectedPrinterList(
        {simEntry(0, address[0]), simEntry(1, address[1]), simEntry(2, address[2])});
    holder->updateCurrentConnectedPrinter(printers->connectedPrinterList[1]);
    page = new DashboardPage;
  }

  // Printer 1 is the base fixture's simulator; 0 maps to others[0] and 2 to others[1].
  printer_sim::PrinterSimulator &simAt(int i) { return i == 1 ? *sim : *others[i == 0 ? 0 : 1]; }
  QStringList namesOn(int i, int type) {
    QStringList names;
    for (const auto &f : simAt(i).state().files(type)) {
      names << f.name;
    }
    // Sorted, so that comparisons do not depend on the order in which the simulator keeps its
    // files.
    names.sort();
    return names;
  }
  BatchFunction upload() {
    // The guarded pointer becomes null if the page's state is destroyed. The four flags are passed
    // on unchanged.
    QPointer<DashboardPageState> state(&page->state());
    return [state](bool a, bool b, bool c, bool d) { return state->uploadFile(a, b, c, d); };
  }
  // A running total since the simulator started, so tests note it beforehand and compare.
  int inquiriesOn(int i) { return int(simAt(i).state().commands().count(QStringLiteral("fileInquire"))); }

  std::array<SimPtr, 2> others;
  QStringList address;
  std::shared_ptr<ui_widgets_test::ChosenFilesDialog> dialog;
  QTemporaryDir localFiles;
  // Owned by the fixture and deleted in TearDown; null until connectThree() has run.
  DashboardPage *page = nullptr;
  std::unique_ptr<QWidget> window;
  QStringList fontsAtStart;
};

TEST_P(DashboardBatchSim, ABatchUploadSendsBothFilesToTheTickedPrintersOnly) {
  connectThree();
  const int before[3] = {inquiriesOn(0), inquiriesOn(1), inquiriesOn(2)};
  globals::multiSelected = {true, false, true};

  run(batch_send::runSendingFunction(upload()));

  QStringList uploaded = fontsAtStart + QStringList{"label.ttf", "logo.ttf"};
  // namesOn() returns sorted names, so the expected list needs sorting after the two additions.
  uploaded.sort();
  EXPECT_EQ(namesOn(0, 1), uploaded);
  EXPECT_EQ(namesOn(2, 1), uploaded);
  EXPECT_EQ(namesOn(1, 1), fontsAtStart) << "printer 1 was not ticked";
  // The file dialog is asked once for each ticked printer, not once for each file.
  EXPECT_EQ(dialog->asks, 2);
  EXPECT_EQ(globals::currentIp, address[1]) << "the run ends on the printer that was current";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(inquiriesOn(i), before[i])
        << "printer " << i << ": the current printer was not ticked, no re-read";
  }
}

TEST_P(DashboardBatchSim, APrinterThatCannotBeConnectedIsSkippedAndTheRunGoesOn) {
  connectThree();
  // Stopped only after connecting, so printer 0 is still in the list and ticked but no longer
  // answers.
  others[0]->stop();  // printer 0 is gone from the network
  globals::multiSelected = {true, true, true};
  const int listed = inquiriesOn(1);

  run(batch_send::runSendingFunction(upload()));

  EXPECT_EQ(namesOn(2, 1).size(), fontsAtStart.size() + 2) << "printer 2 still got both files";
  EXPECT_EQ(namesOn(1, 1).size(), fontsAtStart.size() + 2) << "and the current printer, last";
  EXPECT_EQ(dialog->asks, 2) << "no upload was started for printer 0";
  EXPECT_EQ(globals::currentIp, address[1]);
  // The current printer, ticked and last, lists its files again.
  pumpUntil([&] { return inquiriesOn(1) > listed; });
}

TEST_P(DashboardBatchSim, ABatchDeleteEmptiesTheTickedCategoriesNamesWithQuotesToo) {
  connectThree();
  // Position n in this list stands for file category n + 1: the first two ticks empty categories 1
  // and 2, and category 3 must keep its files.
  files->fileTypeSelected = {true, true, false, false, false, false};
  globals::fileCategory = 1;
  globals::multiSelected = {true, false, true};
  const auto remove = [](bool a, bool b, bool c, bool d) {
    return MachineInfoState::deleteAllFile(nullptr, a, b, c, d);
  };

  run(batch_send::runSendingFunction(remove));

  for (int i : {0, 2}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(namesOn(i, 1).isEmpty()) << namesOn(i, 1).join(',').toStdString();
    EXPECT_TRUE(namesOn(i, 2).isEmpty());
    EXPECT_FALSE(namesOn(i, 3).isEmpty()) << "an unticked category stays";
  }
  // Shows that the quoted name was there to begin with; otherwise the empty lists above would
  // prove nothing about quotes.
  EXPECT_TRUE(fontsAtStart.contains(QStringLiteral("it's.ttf")));
  EXPECT_EQ(namesOn(1, 1), fontsAtStart);
  EXPECT_EQ(globals::currentIp, address[1]);
}

TEST_P(DashboardBatchSim, ARefusedUploadShowsTheTipAndEndsTheRunOnThatPrinter) {
  connectThree();
  others[1]->faults().update([](printer_sim::Faults &f) {
    // Only the next upload command to printer 2 is refused. The current printer comes last, so the
    // order is 0, 2, 1: printer 0 gets both files, printer 2 loses label.ttf but takes logo.ttf,
    // and printer 1 is not reached.
    f.commandFaults["fileUpload"] = printer_sim::CommandFault{.count = 1, .retCode = 500};
  });
  others[1]->sync();
  globals::multiSelected = {true, true, true};
  const auto tipsBefore = shell::ShowDialogTips::overlayControllers().generation();

  run(batch_send::runSendingFunction(upload()));

  EXPECT_EQ(namesOn(0, 1).size(), fontsAtStart.size() + 2) << "printer 0 got both";
  QStringList second = fontsAtStart + QStringList{"logo.ttf"};
  second.sort();
  EXPECT_EQ(namesOn(2, 1), second) << "the refused file's successor still went";
  EXPECT_EQ(namesOn(1, 1), fontsAtStart) << "the run stopped before the current printer";
  // The run ended early, so there is no return to printer 1 and the current address stays at
  // printer 2.
  EXPECT_EQ(globals::currentIp, address[2]);
  // One step in the generation means one tip for the whole run. The count is relative because
  // earlier tests may have raised it.
  EXPECT_EQ(shell::ShowDialogTips::overlayControllers().generation(), tipsBefore + 1);
  auto *tip = qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->shownCode(), "0x05");
}

TEST_P(DashboardBatchSim, TheDeleteNeedsTheAdministratorWhenThePrinterHasAccounts) {
  connectThree();
  globals::allProperty["isEnableAccount"] = true;
  files->fileTypeSelected = {true, false, false, false, false, false};
  const int before = inquiriesOn(1);
  EXPECT_FALSE(run(MachineInfoState::deleteAllFile(nullptr)));
  EXPECT_EQ(inquiriesOn(1), before) << "nothing asked of the printer";
  EXPECT_EQ(namesOn(1, 1), fontsAtStart);
  // The property is global, so it is taken out again; left in place, it would ask for a login in
  // later tests.
  globals::allProperty.erase("isEnableAccount");
}

TEST_P(DashboardBatchSim, SendToPrinterSwitchesByIdentityNotByName) {
  connectThree();
  // The locator owns the controller and `menu` only refers to it, so it must not be used after the
  // remove() at the end.
  auto &menu =
      core::ServiceLocator::instance().put<MenuPageController>(std::make_unique<MenuPageController>());
  core::ServiceLocator::instance().put<AdminLoginGate>(std::make_unique<DashboardSimGate>());
  // With equal names on all entries and on the current label, only address or uid can tell the
  // printers apart. The cards are built after the renaming so that they carry the new name.
  for (PrinterEntry &entry : printers->connectedPrinterList) {
    entry.set("name", "Twin");
  }
  globals::label.name = QStringLiteral("Twin");

  // The current printer's own card: no switch, straight to the file page.
  MachineInfo own(printers->connectedPrinterList[1], 1, nullptr);
  run(own.state().send());
  EXPECT_EQ(globals::currentIp, address[1]);
  EXPECT_EQ(menu.selectedMainMenu, 1);

  // A card of the same name but another printer: that printer becomes current.
  menu.selectedMainMenu = 0;
  MachineInfo other(printers->connectedPrinterList[2], 2, nullptr);
  run(other.state().send());
  EXPECT_EQ(globals::currentIp, address[2]);
  EXPECT_EQ(menu.selectedMainMenu, 1);
  core::ServiceLocator::instance().remove<MenuPageController>({}, true);
  core::ServiceLocator::instance().remove<AdminLoginGate>({}, true);
}

TEST_P(DashboardBatchSim, MakePrimarySwitchesAndMarksThePrinterAndALeftPrinterDoesNothing) {
  connectThree();
  MachineInfo card(printers->connectedPrinterList[2], 2, nullptr);
  run(card.state().onAction(QStringLiteral("primary")));
  EXPECT_EQ(globals::currentIp, address[2]);
  EXPECT_EQ(printers->connectedPrinterList[2].text("isPrimary"), "true");
  // Lets the cover's time run out before the next card is tried.
  clock.advance(MachineInfoState::PrimaryCoverMs);

  // A card whose printer left the list (its uid is gone) does nothing.
  MachineInfo gone(PrinterEntry(nlohmann::ordered_json{{"name", "Gone"}, {"uid", "UID-9"}}), 5, nullptr);
  EXPECT_EQ(gone.state().findIndex(), -1);
  run(gone.state().onAction(QStringLiteral("primary")));
  run(gone.state().onAction(QStringLiteral("overview")));
  EXPECT_EQ(globals::currentIp, address[2]);
}

TEST_P(DashboardBatchSim, TheOverviewReadsThePrintersInfoIntoItsEntry) {
  connectThree();
  MachineInfo card(printers->connectedPrinterList[0], 0, nullptr);
  // The serial number must be absent first, so that its later presence can only come from the
  // overview.
  ASSERT_FALSE(card.entry().contains("deviceSN"));
  run(card.state().onAction(QStringLiteral("overview")));
  EXPECT_EQ(globals::currentIp, address[0]);
  EXPECT_EQ(card.entry().text("deviceSN"),
            QString::fromStdString(globals::allInfo.value("deviceSN", std::string())));
  // Needed because the comparison above would also hold if both sides were empty.
  EXPECT_FALSE(card.entry().text("deviceSN").isEmpty());
  EXPECT_FALSE(window->findChildren<ShowPrinterDetails *>().isEmpty()) << "the detail overlay is shown";
}

TEST_P(DashboardBatchSim, SensorProfileMaintenanceAndDisconnectActOnTheCardsPrinter) {
  connectThree();
  auto &menu =
      core::ServiceLocator::instance().put<MenuPageController>(std::make_unique<MenuPageController>());

  MachineInfo sensor(printers->connectedPrinterList[2], 2, nullptr);
  run(sensor.state().onAction(QStringLiteral("sensorProfile")));
  EXPECT_EQ(globals::currentIp, address[2]);
  EXPECT_FALSE(window->findChildren<SensorProfile *>().isEmpty()) << "the sensor profile is shown";

  // This also makes printer 0 current, which the disconnect below relies on: printer 2 was current
  // until here.
  MachineInfo upkeep(printers->connectedPrinterList[0], 0, nullptr);
  run(upkeep.state().onAction(QStringLiteral("maintenance")));
  EXPECT_EQ(globals::currentIp, address[0]);
  EXPECT_EQ(menu.selectedMainMenu, 5);

  // Printer 2 is not current: it leaves the list, the current printer stays.
  MachineInfo leaving(printers->connectedPrinterList[2], 2, nullptr);
  run(leaving.state().onAction(QStringLiteral("disConnect")));
  // The entry may leave the list after the action has returned, hence the wait before the lookup
  // by uid.
  pumpUntil([&] { return printers->connectedPrinterList.size() == 2; });
  EXPECT_EQ(leaving.state().findIndex(), -1);
  EXPECT_EQ(globals::currentIp, address[0]);
  core::ServiceLocator::instance().remove<MenuPageController>({}, true);
}

// Each test runs twice, once for each value of the channel parameter.
INSTANTIATE_TEST_SUITE_P(Channels, DashboardBatchSim, ::testing::Values(false, true));

}  // namespace
