// A settings file moved from one simulated printer to another through the page's
// own controls: export on printer A, import and send on printer B.
#include "../../../command/tests/files_sim/command_sim_fixture.h"
#include "support/pages_support.h"

#include "settings/settings_file.h"
#include "settings_pages/settings_pages_ui.h"
#include "settings_pages/utility_page.h"
#include "settings_pages/utility_top_bar.h"

#include "i18n/app_localization.h"
#include "shell/dialog_tips.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/function_icon.h"
#include "shell/widgets/topbar_text.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace settings_file_sim {

using nlohmann::ordered_json;
using pages_test::settle;

// The open and save dialogs, answered with the paths the test sets.
class AnswerFileDialog : public ui_widgets::NativeFileDialog {
 public:
  // Keeps the offered file types so that a test can check the filter. An unset `openAnswer` gives
  // no list at all, as when the user closes the dialog without choosing.
  QCoro::Task<std::optional<QStringList>> pickFiles(QList<ui_widgets::FileTypeGroup> groups, QString,
                                                    bool) override {
    openGroups = groups;
    if (!openAnswer) {
      co_return std::nullopt;
    }
    co_return QStringList{*openAnswer};
  }
  // The suggested name is recorded before the answer is given, so an empty `suggestedNames` proves
  // that the save dialog was never asked for.
  QCoro::Task<std::optional<QString>> pickSaveLocation(QString name,
                                                       QList<ui_widgets::FileTypeGroup>) override {
    suggestedNames << name;
    co_return saveAnswer;
  }
  std::optional<QString> openAnswer;
  std::optional<QString> saveAnswer;
  QList<ui_widgets::FileTypeGroup> openGroups;
  QStringList suggestedNames;
};

// Tips recorded; the file dialogs and panels as the program shows them.
class FileRecordingUi : public pages_test::PagesRecordingUi {
 public:
  // This and the two file dialogs are passed on to the real interface object, while the tips stay
  // with the recording base. The dialogs opened that way are answered by the `AnswerFileDialog`
  // that SetUp installs.
  std::function<void()> showLoadingNotice(const QString &text) override {
    return shell.showLoadingNotice(text);
  }
  QCoro::Task<std::optional<QString>> getSaveLocation(QString name, QStringList extensions) override {
    return shell.getSaveLocation(name, extensions);
  }
  QCoro::Task<std::optional<QString>> openFile(QStringList extensions) override {
    return shell.openFile(extensions);
  }
  settings_pages::ShellSettingsUi shell;
};

// `sim` is the printer the program currently talks to. When a test moves on to a second printer,
// the first one is kept running in `simA`.
class SettingsFileSimTest : public command_sim::CommandSimTest, protected pages_test::PagesWorld {
 protected:
  // Swaps the registered interface hooks for the recorder of this file before any test builds a
  // page. The old registration is removed first, then the new object is put in its place.
  void SetUp() override {
    CommandSimTest::SetUp();
    ASSERT_TRUE(files.isValid());
    auto &locator = core::ServiceLocator::instance();
    locator.remove<SettingsUiHooks>(QString(), true);
    ui = &static_cast<FileRecordingUi &>(locator.put<SettingsUiHooks>(std::make_unique<FileRecordingUi>()));
    // The fixture's own `ui` hides the one in the base. Both have to point to the new recorder, or
    // the base would keep using the object that was just removed.
    PagesWorld::ui = ui;
    ui_widgets::DesktopFileDialog::setNativeFileDialog(dialog);
  }
  // The dialog is taken out first so that it does not stay installed for later tests. `simA` is
  // set in just one of the tests, hence the check.
  void TearDown() override {
    ui_widgets::DesktopFileDialog::setNativeFileDialog(nullptr);
    CommandSimTest::TearDown();
    if (simA) {
      simA->stop();
    }
  }

  // Printer A: a static IPv4 address, IPv6 on DHCP, its own name and values.
  printer_sim::Persona printerA() {
    // The static IPv4 address matters later: sending these values to another printer raises the
    // address warning. With IPv6 on DHCP, that warning has one address to name.
    printer_sim::Persona p = command_sim::persona(GetParam());
    p.allProperty["deviceName"] = "Printer-A";
    p.allProperty["isIpv4Dhcp"] = false;
    p.allProperty["ipv4Addr"] = "192.168.1.50";
    p.allProperty["isIpv6Dhcp"] = true;
    p.allProperty["printDarkness"] = 17.0;
    p.allProperty["printSpeed"] = 6;
    p.allProperty["printMode"] = 0;
    return p;
  }
  // Printer B: other values, other read-only lists.
  printer_sim::Persona printerB() {
    // Name, darkness, speed and mode differ from printer A's, so an import that sent nothing could
    // not pass the comparison. The MAC address and the saved Wi-Fi list are set to show that the
    // import leaves them alone.
    printer_sim::Persona p = command_sim::persona(GetParam());
    p.allProperty["deviceName"] = "Printer-B";
    p.allProperty["printDarkness"] = 8.0;
    p.allProperty["printSpeed"] = 3;
    p.allProperty["printMode"] = 1;
    p.allProperty["ipv4Mac"] = "02:00:5e:10:00:0b";
    p.allProperty["wifiSavedList"] = ordered_json::array({{{"ssid", "Office-B"},
                                                           {"password", "b-pass-99"},
                                                           {"isAutoReconnect", false},
                                                           {"isIpv4Dhcp", true}}});
    return p;
  }

  void openPage() {
    page = show(new settings_pages::UtilityPage);
    settle();
  }
  void pumpSettled(const std::function<bool()> &condition, qint64 horizonMs = 1000) {
    pumpUntil(condition, horizonMs);
    settle();
  }
  // The count goes up as soon as the request arrives, when the values are not yet in the program.
  // The wait therefore also needs the status poll to be running again and the button to be idle.
  void retrieveFromTheBar() {
    const qsizetype before = sim->state().commands().count(QStringLiteral("getAllProperty"));
    pages_test::click(page->topbar()->retrieveButton());
    pumpSettled([&] {
      return sim->state().commands().count(QStringLiteral("getAllProperty")) > before &&
             !globals::statusPollPaused && page->topbar()->retrieveButton()->isIdle();
    });
  }
  // The tests use index 1 for the import and index 2 for the export.
  void clickIcon(int index) { pages_test::click(page->topbar()->icons()->icon(index)); }
  QString title() const { return page->topbar()->title()->shownTitle(); }
  QString subtitle() const { return page->topbar()->title()->shownSubtitle(); }

  QTemporaryDir files;
  std::shared_ptr<AnswerFileDialog> dialog = std::make_shared<AnswerFileDialog>();
  FileRecordingUi *ui = nullptr;
  std::unique_ptr<printer_sim::PrinterSimulator> simA;
  settings_pages::UtilityPage *page = nullptr;
};

TEST_P(SettingsFileSimTest, ExportWithNothingReadReadsThePrinterFirstAndAFailedReadSaysSo) {
  connectPrinter(printerA());
  openPage();
  // Set once the printer is connected, so that it meets the read started by the export.
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["getAllInfo"] = {1, 500}; });
  // The name is given without an extension; the export adds one, so the file checked below is
  // a.zntu.
  dialog->saveAnswer = files.filePath(QStringLiteral("a"));
  clickIcon(2);
  pumpSettled([&] { return !ui->tips.isEmpty(); }, 20000);
  EXPECT_EQ(ui->tips.constLast().code, QStringLiteral("0x002"));
  // The failed read ends the export before the save dialog is asked for.
  EXPECT_TRUE(dialog->suggestedNames.isEmpty());

  // The same click again, this time with a read that succeeds. The wait looks for a second tip
  // because the first is still in the list.
  clickIcon(2);
  pumpSettled([&] { return ui->tips.size() > 1; }, 20000);
  EXPECT_EQ(ui->tips.size(), 2);
  EXPECT_EQ(ui->tips.constLast().code, QStringLiteral("0x000"));
  EXPECT_EQ(dialog->suggestedNames, QStringList{QStringLiteral("allProperty")});
  EXPECT_TRUE(QFileInfo::exists(files.filePath(QStringLiteral("a.zntu"))));
  // One request over both clicks: the first attempt failed at getAllInfo and did not get as far as
  // the properties.
  EXPECT_EQ(sim->state().commands().count(QStringLiteral("getAllProperty")), 1);
  // The read filled the maps, not the pages: nothing counts as changed, no refill ran.
  EXPECT_EQ(globals::allProperty, sim->state().allProperty());
  EXPECT_FALSE(globals::statusPollPaused);

  // With the read-back present, a second export asks the printer nothing.
  const QStringList before = sim->state().commands();
  // With the connection flag off the export has to work from the values already read. The
  // unchanged command list below confirms that, and the flag is set back right after the export.
  globals::isConnected = false;
  run(controller->exportSettings());
  globals::isConnected = true;
  EXPECT_EQ(ui->tips.constLast().code, QStringLiteral("0x000"));
  EXPECT_EQ(sim->state().commands(), before);
}

TEST_P(SettingsFileSimTest, ASettingsFileMovesFromOnePrinterToAnother) {
  connectPrinter(printerA());
  openPage();
  retrieveFromTheBar();
  const QStringList commandsAfterReadBack = sim->state().commands();
  // A copy, because the global is overwritten when printer B is read. It serves later as the
  // reference for both the import and the final state.
  const ordered_json exported = globals::allProperty;
  dialog->saveAnswer = files.filePath(QStringLiteral("line-a"));
  clickIcon(2);
  pumpSettled([&] { return !ui->tips.isEmpty(); });
  ASSERT_EQ(ui->tips.constLast().code, QStringLiteral("0x000"));
  EXPECT_EQ(sim->state().commands(), commandsAfterReadBack);  // the export asked the printer nothing

  // Printer B on another loopback address.
  run(sdk_func::closeSdkPack());
  globals::isConnected = false;
  // Moving the pointer leaves `sim` empty for the new printer while A keeps running on its
  // address, so B has to take a different one.
  simA = std::move(sim);
  const printer_sim::Persona b = printerB();
  connectPrinter(b);
  ASSERT_NE(globals::currentIp, simA->address().toString());
  // B's own values are read before the import, so the equality with A's values further down can
  // only come from the file.
  retrieveFromTheBar();
  ASSERT_EQ(globals::allProperty["deviceName"], "Printer-B");

  dialog->openAnswer = files.filePath(QStringLiteral("line-a.zntu"));
  clickIcon(1);
  pumpSettled([&] { return controller->isImportPending(); });
  ASSERT_EQ(dialog->openGroups.size(), 1);
  EXPECT_EQ(dialog->openGroups[0].extensions, QStringList{QStringLiteral("zntu")});
  // The import replaces the program's copy with A's values while B is still connected and
  // unchanged.
  EXPECT_EQ(globals::allProperty, exported);
  EXPECT_EQ(title(), i18n::tr(QStringLiteral("importSettings")));
  EXPECT_EQ(subtitle(), QStringLiteral("line-a.zntu"));
  EXPECT_TRUE(page->topbar()->sendButton()->isUsable());
  // The one tip counted here is the export's.
  EXPECT_TRUE(ui->tips.size() == 1);  // the file names "printMode": no tip
  pages_test::saveScreen(window.get(), QStringLiteral("settings_import_pending"));

  pages_test::click(page->topbar()->sendButton());
  // The send stops at a dialog, so wait for the overlay and not for a logged body.
  pumpSettled([&] { return shell::ShowDialogTips::overlayControllers().entry() != nullptr; });
  auto *warning =
      qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->showMessage(),
            i18n::tr(QStringLiteral("staticIPTips")) + QStringLiteral("\r\nIPV4:192.168.1.50\r\n"));
  // Nothing has been sent while the question is open.
  EXPECT_TRUE(sim->state().setPropertyLog().empty());
  pages_test::saveScreen(window.get(), QStringLiteral("settings_static_address_warning"));

  // Counted before confirming. B has been read once already, and that earlier request must not
  // satisfy the wait for the read-back after the send.
  const qsizetype readBacks = sim->state().commands().count(QStringLiteral("getAllProperty"));
  QTest::mouseClick(warning->confirmButton(), Qt::LeftButton);
  // The send carries "deviceName": the printer is given time to apply it (test clock).
  pumpSettled([&] { return sim->state().setPropertyLog().size() == 1; }, 20000);
  // The body has reached the printer but its check is still to come, so the page still shows the
  // import.
  EXPECT_EQ(title(), i18n::tr(QStringLiteral("importSettings")));
  // The second stage waits for a new read of the properties and for the sending flag to drop;
  // after it the import is over and the title goes back.
  pumpSettled(
      [&] {
        return !controller->isSendingToPrinter &&
               sim->state().commands().count(QStringLiteral("getAllProperty")) > readBacks;
      },
      20000);
  EXPECT_FALSE(controller->isImportPending());
  EXPECT_EQ(title(), i18n::tr(QStringLiteral("untitledSettings")));
  EXPECT_EQ(subtitle(), QStringLiteral("0 ") + i18n::tr(QStringLiteral("settingsModified")));

  const ordered_json now = sim->state().allProperty();
  for (const auto &[key, value] : exported.items()) {
    // Keys the printer treats as read-only keep B's values, so comparing them with A's would fail.
    // Every other key in the file has to have arrived.
    if (printer_sim::PrinterState::kReadOnlyKeys.contains(QString::fromStdString(key))) {
      continue;
    }
    EXPECT_EQ(now[key], value) << key;
  }
  // The name travels with the file, while the MAC address and the saved Wi-Fi list remain B's.
  EXPECT_EQ(now["deviceName"], "Printer-A");
  EXPECT_EQ(now["ipv4Mac"], b.allProperty["ipv4Mac"]);
  EXPECT_EQ(now["wifiSavedList"], b.allProperty["wifiSavedList"]);
  EXPECT_EQ(globals::allProperty, now);  // the verification read-back shows B as it is now
}

// Both personas are built from this parameter, so A and B use the same kind of channel within one
// run.
INSTANTIATE_TEST_SUITE_P(Channels, SettingsFileSimTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace settings_file_sim
