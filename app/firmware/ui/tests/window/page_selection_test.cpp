// The page's header, groups, selection and action column as the controller drives
// them; screens of its states.
#include "support/firmware_window_fixture.h"

#include "firmware/ui/firmware_page_windows.h"
#include "firmware/ui/firmware_ui_parts.h"
#include "shell/overlay_controllers.h"

#include <QTest>

namespace {

// Drives the firmware page from both ends: a test puts rows and flags on the controller and reads
// back the page's texts, ticks and buttons, or clicks a widget and reads the controller's
// selection fields. Rows go in through openWithRows(), or by assigning printersList and calling
// sortPrinters(). Flags written straight to the controller reach the page when notifyChanged()
// follows. The last tests swap the openers of the folder menu and the release notes for recording
// ones, so they look at the request or the call and not at a real window.
class FirmwarePage : public firmware_window_test::FirmwareWindowTest {};

// The count covers updatable rows only: the one printer listed is up to date, so it reads 0 of 0.
// Select All has nothing to tick there, and neither press may leave isSelectAll or hasSelection
// set.
TEST_F(FirmwarePage, SelectAllOnAnEmptyGroupKeepsTheFlagOffAndStartDisabled) {
  UpgradeFirmwarePage *shown = openWithRows({fixtureRow(QStringLiteral("P"), upgrade_status::kUpToDate)});
  EXPECT_EQ(shown->countText(), QStringLiteral("(0/0)"));
  click(shown->selectAllButton());
  click(shown->selectAllButton());
  EXPECT_FALSE(fw->isSelectAll);
  EXPECT_FALSE(fw->hasSelection);
  EXPECT_FALSE(shown->startButton()->look().enabled);
  EXPECT_EQ(shown->startButton()->look().fill, QColor(0x3F, 0x3E, 0x3D));
  EXPECT_EQ(shown->startButton()->look().text, QColor(0x7C, 0x7C, 0x7C));
  EXPECT_EQ(shown->startButton()->cursor().shape(), Qt::ForbiddenCursor);
}

// Select All follows the controller's isSelectAll flag and not the ticks on screen. With the flag
// off a press ticks every updatable row and sets it; with the flag on a press clears them all.
TEST_F(FirmwarePage, SelectAllTicksAllThenClearsThemWhateverTheTicksShowed) {
  UpgradeFirmwarePage *shown = openWithRows(updatableRows(3));
  click(shown->selectAllButton());
  EXPECT_EQ(shown->countText(), QStringLiteral("(3/3)"));
  EXPECT_EQ(ticksShown(), (QList<bool>{true, true, true}));
  EXPECT_TRUE(shown->startButton()->look().enabled);
  EXPECT_EQ(shown->startButton()->look().fill, QColor(0x51, 0x66, 0x85));
  EXPECT_EQ(shown->startButton()->look().text, QColor(Qt::white));
  saveScreen(QStringLiteral("start_enabled"));
  click(shown->selectAllButton());
  EXPECT_EQ(shown->countText(), QStringLiteral("(0/3)"));
  EXPECT_EQ(ticksShown(), (QList<bool>{false, false, false}));
  EXPECT_FALSE(shown->startButton()->look().enabled);
  saveScreen(QStringLiteral("start_disabled"));

  // Ticked one by one: the flag stays off, so Select All ticks them all again.
  for (auto *row : shown->rows()) {
    // The point lies on the row's band, away from the tick box, and a click there toggles the tick
    // as the box does.
    click(row, QPoint(200, 20));
    settle(5);
  }
  EXPECT_EQ(shown->countText(), QStringLiteral("(3/3)"));
  EXPECT_FALSE(fw->isSelectAll);
  // All three rows are ticked but the flag is still off, so this press counts as the first of a
  // pair: the ticks stay and only the flag changes. The next press is the one that clears them.
  click(shown->selectAllButton());
  EXPECT_EQ(ticksShown(), (QList<bool>{true, true, true}));
  EXPECT_TRUE(fw->isSelectAll);
  click(shown->selectAllButton());
  EXPECT_EQ(ticksShown(), (QList<bool>{false, false, false}));
  EXPECT_FALSE(fw->hasSelection);
}

// Start depends on whether any tick is left, not on the last click. Rows 1 and 3 are ticked, row 1
// goes off and Start stays enabled for row 3; when row 3 goes off too, selectIndex falls back to
// -1 and Start is disabled.
TEST_F(FirmwarePage, TickingTheOnlyTickedRowOffDisablesStart) {
  UpgradeFirmwarePage *shown = openWithRows(updatableRows(5));
  auto rows = shown->rows();
  click(rows[1], QPoint(200, 20));
  settle(5);
  click(rows[3], QPoint(200, 20));
  settle(5);
  EXPECT_EQ(shown->countText(), QStringLiteral("(2/5)"));
  // Holds the index of the row ticked last, counted from 0.
  EXPECT_EQ(fw->selectIndex, 3);
  click(rows[1], QPoint(200, 20));
  settle(5);
  EXPECT_TRUE(shown->startButton()->look().enabled);
  click(rows[3], QPoint(200, 20));
  settle(5);
  EXPECT_EQ(fw->selectIndex, -1);
  EXPECT_FALSE(shown->startButton()->look().enabled);
  EXPECT_EQ(shown->countText(), QStringLiteral("(0/5)"));
}

// Regrouping builds the tick lists anew but leaves hasSelection as it was, so the button's look
// and the ticks differ here. The press then finds no ticked row and ends in a tip, not in the
// confirm dialog.
TEST_F(FirmwarePage, RegroupClearsTheTicksButStartStaysEnabledAndFindsNothingToUpgrade) {
  // A package has to be in place, so that the tip comes from the missing ticks and not from an
  // empty folder.
  putPackage("QvSeriesBspV2.0.tar.bz2");
  UpgradeFirmwarePage *shown = openWithRows(updatableRows(2));
  click(shown->rows()[0], QPoint(200, 20));
  settle(5);
  fw->sortPrinters();  // what a search or a settled check does
  EXPECT_EQ(ticksShown(), (QList<bool>{false, false}));
  EXPECT_TRUE(fw->hasSelection);
  EXPECT_TRUE(shown->startButton()->look().enabled);
  click(shown->startButton());
  // An assertion and not an expectation, because the next lines call through the pointer that
  // tipShown() returns and it is null until the tip is up.
  ASSERT_TRUE(pumpUntil([&] { return tipShown() != nullptr; }));  // the folder scan runs on a worker
  EXPECT_EQ(tipShown()->showMessage(), QStringLiteral("No updates available"));
  EXPECT_TRUE(tipShown()->iconType());
  EXPECT_FALSE(confirmShown());
}

// Ten rows make eight groups: three updatable ones and one for each other status, the last with no
// status at all. The failed and the up-to-date header carry no count; the other six do.
TEST_F(FirmwarePage, AllEightGroupsInOrderWithTheirCountedHeaders) {
  QList<PrinterRowRef> rows = updatableRows(3);
  PrinterRowRef upgrading = fixtureRow(QStringLiteral("G"), upgrade_status::kUpgrading);
  upgrading->progressValue = 0.6;
  upgrading->progressInfo = QStringLiteral("\nSending Bsp (1/1) 60%");
  PrinterRowRef failed = fixtureRow(QStringLiteral("F"), upgrade_status::kFailed);
  // The phase picks this group's header: with "send" it reads as a failed update, without a phase
  // it would read as a failed check.
  failed->failPhase = QStringLiteral("send");
  rows << upgrading << failed << fixtureRow(QStringLiteral("D"), upgrade_status::kUpToDate)
       << fixtureRow(QStringLiteral("N"), upgrade_status::kNoPackage)
       << fixtureRow(QStringLiteral("X"), upgrade_status::kUnsupported)
       << fixtureRow(QStringLiteral("R"), upgrade_status::kRebooting)
       << fixtureRow(QStringLiteral("W"), std::nullopt);
  // This is the second updatable row. Its text starts with a line break, which the subtitle check
  // below expects to be trimmed away.
  rows[1]->progressInfo = QStringLiteral("\nQueued (1/2)");
  UpgradeFirmwarePage *shown = openWithRows(rows);
  EXPECT_EQ(shown->groupHeaders(), (QStringList{"Updates available(3)", "Upgrading(1)", "Update Failed",
                                                "No updates available", "No upgrade package(1)",
                                                "Unsupported model(1)", "Rebooting(1)", "Pending check(1)"}));
  EXPECT_EQ(shown->rows().size(), 10);
  EXPECT_EQ(shown->rows()[1]->subtitle(), QStringLiteral("Queued (1/2)"));
  EXPECT_EQ(shown->gapHeight(), UpgradeFirmwarePage::GapWithPrinters);
  EXPECT_FALSE(shown->searchIndicatorShown());
  saveScreen(QStringLiteral("all_groups"));
  // The rest of the list, with the upgrading row's ring.
  shown->list()->verticalScrollBar()->setValue(shown->list()->verticalScrollBar()->maximum());
  settle(50);
  saveScreen(QStringLiteral("all_groups_scrolled"));
}

// A printer whose version could not be read had no update started: its failure is a
// failed check, and the group says so until an upgrade of the group has failed.
TEST_F(FirmwarePage, TheFailedGroupSaysUpdateFailedOnlyForAFailedUpgrade) {
  // One failed upgrade is enough to change the header for the whole group: "check" and "send"
  // together give "Update Failed". A row without a phase counts as a failed check.
  const struct {
    const char *name;
    QStringList phases;
    const char *header;
  } cases[] = {
      {"a probe that timed out", {QStringLiteral("check")}, "Failed to fetch updates"},
      {"no phase recorded", {QString()}, "Failed to fetch updates"},
      {"an upgrade that failed", {QStringLiteral("send")}, "Update Failed"},
      {"both", {QStringLiteral("check"), QStringLiteral("send")}, "Update Failed"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    QList<PrinterRowRef> rows;
    for (const QString &phase : c.phases) {
      // The uid takes the number of rows so far, F0 and then F1, so that two rows of one case stay
      // distinct.
      PrinterRowRef failed = fixtureRow(QStringLiteral("F%1").arg(rows.size()), upgrade_status::kFailed);
      failed->failPhase = phase;
      rows << failed;
    }
    fw->printersList = rows;
    fw->sortPrinters();
    fw->notifyChanged();
    // Only the first case opens the window. The later ones find it open and reuse it, so their
    // header has to follow from the regrouping and the notification just above.
    UpgradeFirmwarePage *shown = upgrade_firmware_window::currentWindow()
                                     ? upgrade_firmware_window::currentWindow()->page()
                                     : openWithRows(rows);
    settle(50);
    EXPECT_EQ(shown->groupHeaders(), QStringList{QString::fromLatin1(c.header)});
  }
}

// The gap depends on two sources, the firmware window's own rows and the printers connected on the
// printers page. Either one is enough for the narrow gap.
TEST_F(FirmwarePage, GapAndSearchIndicator) {
  UpgradeFirmwarePage *shown = openWithRows({});
  EXPECT_TRUE(shown->groupHeaders().isEmpty());
  EXPECT_EQ(shown->gapHeight(), UpgradeFirmwarePage::GapWithoutPrinters);
  fw->isLoading = true;
  fw->notifyChanged();
  EXPECT_TRUE(shown->searchIndicatorShown());
  EXPECT_EQ(shown->searchIndicatorTooltip(), QStringLiteral("Searching for printers…"));
  // Unlike the flag above, the notice reaches the tooltip with no notifyChanged() from the test,
  // and it replaces the general searching text.
  fw->_setSearchNotice(QStringLiteral("Retrying the network search (2/3)"));
  EXPECT_EQ(shown->searchIndicatorTooltip(), QStringLiteral("Retrying the network search (2/3)"));
  saveScreen(QStringLiteral("searching"));

  // A printer connected on the printers page narrows the gap.
  auto &printers = core::ServiceLocator::instance().put<PrintersController>(
      std::make_unique<PrintersController>(), QStringLiteral("pc"));
  // The list is changed directly, which tells the firmware page nothing, so the notification after
  // it is needed. The firmware rows are still empty at this point, which leaves the connected
  // printer as the only cause of the new gap.
  printers.connectedPrinterList << PrinterEntry{};
  fw->notifyChanged();
  EXPECT_EQ(shown->gapHeight(), UpgradeFirmwarePage::GapWithPrinters);
}

// Each of the three busy flags disables the button. The running queue comes first in the tooltip:
// the first case has loading set as well and still says "Upgrading".
TEST_F(FirmwarePage, RefreshIsDisabledWhileBusyAndSaysWhy) {
  UpgradeFirmwarePage *shown = openWithRows({});
  struct RefreshCase {
    bool queue, loading, checking;
    QList<bool> folders;
    const char *tooltip;
    bool enabled;
  };
  // The first entry of the folder list stands for the default folder. When it is off, or the list
  // is empty, the tooltip adds the note on the read-only folder, yet the button stays enabled.
  const std::vector<RefreshCase> cases{
      {true, true, false, {true}, "Upgrading", false},
      {false, true, false, {true}, "Searching for printers…", false},
      {false, false, true, {true}, "Searching for printers…", false},
      {false, false, false, {true, false}, "Refresh", true},
      {false,
       false,
       false,
       {false, true},
       "Refresh\nA custom firmware folder is selected (read-only); no packages were downloaded. Switch back "
       "to "
       "the default folder to download.",
       true},
      {false,
       false,
       false,
       {},
       "Refresh\nA custom firmware folder is selected (read-only); no packages were "
       "downloaded. Switch back to the default folder to download.",
       true},
  };
  for (const RefreshCase &c : cases) {
    fw->isUpgradeQueueRunning = c.queue;
    fw->isLoading = c.loading;
    fw->isCheckingVersion = c.checking;
    fw->fwPathSelected = c.folders;
    fw->notifyChanged();
    // The expected texts hold an ellipsis outside ASCII, so they are read as UTF-8.
    EXPECT_EQ(shown->refreshTooltip(), QString::fromUtf8(c.tooltip));
    EXPECT_EQ(shown->refreshEnabled(), c.enabled) << c.tooltip;
    EXPECT_DOUBLE_EQ(shown->refreshButton()->opacity(), c.enabled ? 1.0 : 0.35);
  }
  // Disabled, a press starts nothing: the rows stay as they are.
  fw->isUpgradeQueueRunning = false;
  fw->isLoading = false;
  fw->isCheckingVersion = true;
  // One row is put in place so that the press has something to disturb; the size check after the
  // clock has run shows that it is still there.
  fw->printersList = updatableRows(1);
  fw->sortPrinters();
  click(shown->refreshButton());
  settle(10);
  EXPECT_EQ(fw->printersList.size(), 1);
  fw->isCheckingVersion = false;
}

TEST_F(FirmwarePage, LocalPackageLineAndDownloadProgress) {
  UpgradeFirmwarePage *shown = openWithRows(updatableRows(1));
  fw->localPrinterFW.clear();
  fw->notifyChanged();
  EXPECT_EQ(shown->localLine(), QStringLiteral("Firmware upgrade package version:--"));
  // Both versions are given and the line shows QvVersion, 5.1, not the Bsp one. The full list is
  // left to the tooltip.
  fw->updateLocalPrinterFWMsg({{QStringLiteral("BspVersion"), QStringLiteral("2.0")},
                               {QStringLiteral("QvVersion"), QStringLiteral("5.1")}});
  EXPECT_EQ(shown->localLine(), QStringLiteral("Firmware upgrade package version:5.1"));
  EXPECT_EQ(shown->localLineTooltip(), fw->localFWString);
  EXPECT_TRUE(shown->localLineTooltip().contains(QStringLiteral("QvVersion: 5.1")));

  EXPECT_FALSE(shown->progressShown());
  EXPECT_TRUE(shown->checkButton()->look().enabled);
  EXPECT_EQ(shown->checkButton()->look().label, fw->buttonName);
  fw->downloadProgress = 0.4;
  fw->buttonName = QStringLiteral("40%");
  // The progress value and the label are plain fields written beforehand; this one call makes the
  // page show both. The groups stay on screen next to the progress.
  fw->updateShowProgress(true);
  EXPECT_EQ(shown->checkButton()->look().label, QStringLiteral("40%"));
  EXPECT_TRUE(shown->progressShown());
  EXPECT_EQ(shown->groupHeaders(), QStringList{QStringLiteral("Updates available(1)")});
  EXPECT_FALSE(shown->checkButton()->look().enabled);
  EXPECT_EQ(shown->checkButton()->look().text, QColor(0x5C, 0x5C, 0x5C));
  EXPECT_EQ(shown->cancelTooltip(), QStringLiteral("Cancel the firmware download"));
  EXPECT_EQ(shown->cancelButton()->icon(), QStringLiteral("assets/sidebar/inProgress.svg"));
  saveScreen(QStringLiteral("download_progress"));
  // A press on the grey check button does nothing.
  const bool checking = fw->isCheckingVersion;
  click(shown->checkButton());
  EXPECT_EQ(fw->isCheckingVersion, checking);

  // The event is built by hand and sent straight to the widget, so hovering does not depend on
  // where the real pointer is.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(shown->cancelButton(), &enter);
  EXPECT_TRUE(fw->isHover);
  EXPECT_EQ(shown->cancelButton()->icon(), QStringLiteral("assets/pages/qv_script/close.svg"));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(shown->cancelButton(), &leave);
  EXPECT_FALSE(fw->isHover);
  EXPECT_EQ(shown->cancelButton()->icon(), QStringLiteral("assets/sidebar/inProgress.svg"));

  click(shown->cancelButton());
  EXPECT_FALSE(shown->progressShown());
  EXPECT_TRUE(fw->isCancelDownload);
}

TEST_F(FirmwarePage, HiddenControlsTakeNoRoomAndNoInput) {
  UpgradeFirmwarePage *shown = openWithRows({});
  // The folder tests below pick controls out of this list by position, 0 for the folder field and
  // 5 for the release notes text, so its order matters as well as its size.
  ASSERT_EQ(shown->hiddenControls().size(), 6);
  for (QWidget *control : shown->hiddenControls()) {
    // isHidden() asks whether the control itself was hidden, so a control that is merely out of
    // sight because its parent is not shown would not pass.
    EXPECT_TRUE(control->isHidden());
  }
}

// The hidden folder control and the release-notes text open the printers page's
// windows through the openers it hands over; a stand-in opener records the request.
class FirmwarePageWindows : public FirmwarePage {
 protected:
  // The openers set by the tests capture local variables by reference. They are cleared here so
  // that a later test cannot call into variables that are gone.
  ~FirmwarePageWindows() override {
    firmware_page_windows::setPathMenuOpener({});
    firmware_page_windows::setReleaseNotesOpener({});
  }
};

TEST_F(FirmwarePageWindows, TheFolderMenuGetsTheControllersListsAndANewSlotUnderTheField) {
  // Two folders, as the menu would list them (the controller itself keeps only the default).
  fw->fwPathEntries = {{QString(), true}, {QStringLiteral("/tmp/fw-second"), false}};
  fw->fwPathLabels = {QStringLiteral("Default"), QStringLiteral("/tmp/fw-second")};
  fw->fwPathSelected = {true, false};
  ASSERT_EQ(fw->fwPathLabels.size(), 2);
  QList<firmware_page_windows::PathMenuRequest> requests;
  firmware_page_windows::setPathMenuOpener([&](const firmware_page_windows::PathMenuRequest &request) {
    requests << request;
    // An empty widget is enough to make the slot count as shown, which the check on hiding the
    // menu needs.
    request.slot->showOverlay(std::make_unique<QWidget>());
  });
  UpgradeFirmwarePage *shown = openWithRows({});
  // The cast is unchecked, so the first hidden control must stay an IconView. Its handler is
  // called directly because the control is hidden.
  auto *field = static_cast<firmware_ui_parts::IconView *>(shown->hiddenControls()[0]);
  field->onPressed();
  ASSERT_EQ(requests.size(), 1);
  // This refers into the list, and the second opening appends to that list, so it must not be used
  // after that point.
  const auto &request = requests[0];
  EXPECT_EQ(request.slot, shown->pathControllers());
  // Addresses are compared: the menu gets the controller's own lists and not copies, and so sees
  // later changes to them.
  EXPECT_EQ(request.items, &fw->fwPathLabels);
  EXPECT_EQ(request.selectedFlags, &fw->fwPathSelected);
  const QPoint corner = field->mapTo(shown->window(), QPoint(0, 0));
  // The position is in window coordinates, 15 pixels below the field's top edge.
  EXPECT_EQ(request.topLeft, QPointF(corner.x(), corner.y() + 15));

  // Deleting the second folder leaves one: the page hides the menu.
  ASSERT_TRUE(request.slot->shown());
  request.onDelete(1);
  EXPECT_EQ(fw->fwPathLabels.size(), 1);
  EXPECT_FALSE(request.slot->shown());

  // Every opening gets a new slot.
  field->onPressed();
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(requests[1].slot, shown->pathControllers());
}

TEST_F(FirmwarePageWindows, TheReleaseNotesTextOpensTheReleaseNotes) {
  int opened = 0;
  firmware_page_windows::setReleaseNotesOpener([&] { ++opened; });
  UpgradeFirmwarePage *shown = openWithRows({});
  QWidget *text = shown->hiddenControls()[5];
  // Only a release is sent, with no press before it, since the text reacts to the release alone.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), text->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(text, &release);
  EXPECT_EQ(opened, 1);
}

}  // namespace
