/*
 * Draws the panel of the firmware window and ties its controls to the shared controller, which
 * holds the printers, ticks and progress. Data flows one way: the controller's changed signal runs
 * refresh(), which copies its state into the widgets. Clicks go the other way, through controller
 * methods, and longer work runs as detached coroutine tasks. A start passes from startUpdate()
 * through a confirmation dialog to runFirmwareQueueGuarded(), which holds no reference to the page
 * and so may outlast it.
 */
#include "firmware/ui/upgrade_firmware_page.h"

#include "command/cmd_info.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "firmware/firmware_confirm_text.h"
#include "firmware/ui/firmware_page_windows.h"
#include "firmware/ui/upgrade_firmware_window.h"
#include "firmware/upgrade_fw_controller.h"
#include "firmware/upgrade_task_selection.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/update_dialog_tips.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "shell/widgets/tooltip_custom.h"
#include "shell/widgets/ui_style.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

QString pageText(const char *key) {
  return UpgradeFWController::tr_(QLatin1String(key));
}

// The eight groups of the list in their order.
struct FirmwareGroupDescriptor {
  // Pointers to members, so one table serves the controller's parallel lists: the tick at index i
  // belongs to the row at index i of the same group.
  QList<PrinterRowRef> UpgradeFWController::*rows;
  QList<bool> UpgradeFWController::*ticks;
  const char *header;
  // Adds the number of rows to the header, as in "Updates available(1)".
  bool counted;
  bool tickable;
};

// The table's order is the order on screen. Another group needs the array size raised in the
// return type and in the table as well.
const std::array<FirmwareGroupDescriptor, 8> &firmwareGroups() {
  static const std::array<FirmwareGroupDescriptor, 8> groups{{
      {&UpgradeFWController::updatablePrinters, &UpgradeFWController::printersListBtns, "updatesAvailable",
       true, true},
      {&UpgradeFWController::upgradingPrinters, &UpgradeFWController::upgradingBtns, "upgrading", true,
       false},
      {&UpgradeFWController::checkFailedPrinters, &UpgradeFWController::checkFailedBtns, "checkFail", false,
       false},
      {&UpgradeFWController::upToDatePrinters, &UpgradeFWController::upToDateBtns, "noUpdatesAvailable",
       false, false},
      {&UpgradeFWController::noPackagePrinters, &UpgradeFWController::noPackageBtns, "fwGroupNoPackage", true,
       false},
      {&UpgradeFWController::unsupportedPrinters, &UpgradeFWController::unsupportedBtns, "fwGroupUnsupported",
       true, false},
      {&UpgradeFWController::rebootingPrinters, &UpgradeFWController::rebootingBtns, "fwGroupRebooting", true,
       false},
      {&UpgradeFWController::pendingPrinters, &UpgradeFWController::pendingBtns, "fwGroupPending", true,
       false},
  }};
  return groups;
}

// Pass success as true for plain notices too, such as "nothing to update"; false is for failures.
void showFirmwareTip(bool success, const QString &text) {
  shell::ShowDialogTips(shell::Tips::customTips(QStringLiteral("0x000"), success, text),
                        QStringLiteral("tips"))
      .show();
}

// The queue runs on after the window is gone; what escapes it is logged.
QCoro::Task<> runFirmwareQueueGuarded(UpgradeFWController *controller, QList<UpgradeTarget> targets) {
  // The target list is a by-value parameter, so it lives in the coroutine frame across
  // suspensions. The controller is only a pointer and must outlive the queue.
  try {
    auto queue = controller->runUpgradeQueue(std::move(targets));
    co_await std::move(queue);
  } catch (...) {
    sdk_func::error(QStringLiteral("firmware upgrade queue crashed"),
                    upgradeFWController::currentErrorText());
  }
}

QLabel *firmwarePageLabel(QWidget *parent, qreal size, int weight, QRgb color) {
  auto *label = new QLabel(parent);
  label->setFont(ui_widgets::uiFont(size, weight));
  // QColor::name() gives #rrggbb, so the alpha part of the colour passed in has no effect on the
  // text.
  label->setStyleSheet(
      QStringLiteral("color: %1; background: transparent;").arg(QColor::fromRgba(color).name()));
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

// The spinner is held by reference and must outlive the page, since refresh() hands it to the
// cancel icon.
UpgradeFirmwarePage::UpgradeFirmwarePage(firmware_ui_parts::RepeatingSpinner &spinner, QWidget *parent)
    : QWidget(parent), _spinner(spinner), _controller(sdk_func::upgradeFWController()) {
  setFixedSize(PageWidth, PageHeight);
  buildHeader();

  _scroll = new QScrollArea(this);
  _scroll->setGeometry(5, 65, 450, 360);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  _scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
      "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
      "QScrollBar::handle:vertical { background: #5C5B5A; border-radius: 3px; min-height: 24px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
  // Created without a parent; setWidget() below hands it to the scroll area, which then owns it.
  _listContent = new QWidget;
  _listLayout = new QVBoxLayout(_listContent);
  _listLayout->setContentsMargins(10, 0, 10, 0);
  _listLayout->setSpacing(0);
  // The scroll area does not resize its content by itself, so the layout must fit the content
  // widget to the rows. Without this the list would not grow as printers are added.
  _listLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
  _scroll->setWidget(_listContent);
  _gap = new QWidget(_listContent);
  _searching = new firmware_ui_parts::ActivityIndicator(10, _listContent);
  _searchingTip = new ui_widgets::TooltipHover(_searching, QString());

  buildActions();
  buildHiddenControls();
  // A launcher set earlier is kept. The default captures nothing, so it stays valid in the
  // controller after this page is gone.
  if (!_controller.launchFolderUrl) {
    _controller.launchFolderUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
  }
  // refresh() touches the widgets of all the build steps, so it may be connected only once they
  // exist. The direct call then fills them for the first time.
  connect(&_controller, &UpgradeFWController::changed, this, &UpgradeFirmwarePage::refresh);
  refresh();
}

UpgradeFirmwarePage::~UpgradeFirmwarePage() = default;

void UpgradeFirmwarePage::buildHeader() {
  _selectAll = new firmware_ui_parts::ActionButton(
      QSize(84, 22), [this] { selectAll(); }, this);
  _selectAll->move(12, 22);
  _title = firmwarePageLabel(this, 15, 600, 0xFFFFFFFF);
  // Left edge and width last only until placeHeader() runs; top and height must match the values
  // there.
  _title->setGeometry(100, 12, 260, 22);
  _count = firmwarePageLabel(this, 12, 400, ui_widgets::colors::headerGrey);
  _count->setGeometry(100, 36, 260, 18);
  _refresh =
      new firmware_ui_parts::IconView(QStringLiteral("assets/sidebar/refresh.svg"), QSize(18, 18), this);
  _refresh->move(PageWidth - 18 - 20, 24);
  _refresh->onPressed = [this] { pressRefresh(); };
  _refreshTip = new ui_widgets::TooltipHover(_refresh, QString());
}

void UpgradeFirmwarePage::buildActions() {
  _start = new firmware_ui_parts::ActionButton(
      QSize(245, 26),
      [this] {
        // A click handler cannot await, so the task is handed over to run on its own, with a label
        // to name it.
        auto task = startUpdate();
        printer_hooks::runDetached(std::move(task), QStringLiteral("firmware start"));
      },
      this);
  _start->move((PageWidth - 245) / 2, 450);
  _local = firmwarePageLabel(this, 12, 400, ui_widgets::colors::headerGrey);
  _local->setGeometry(20, 488, PageWidth - 40, 18);
  _localTip = new ui_widgets::TooltipHover(_local, QString());

  _progressRow = new QWidget(this);
  _progressRow->setGeometry((PageWidth - 184) / 2, 514, 184, 16);
  // An empty widget that only marks the place: paintEvent() draws the bar on the page beneath it
  // and repeats the width of 160.
  _progressBar = new QWidget(_progressRow);
  _progressBar->setGeometry(0, 7, 160, 3);
  _cancel = new firmware_ui_parts::IconView(QStringLiteral("assets/sidebar/inProgress.svg"), QSize(14, 14),
                                            _progressRow);
  _cancel->move(168, 1);
  _cancel->setCursor(Qt::PointingHandCursor);
  _cancel->onPressed = [this] { pressCancel(); };
  _cancel->onHover = [this](bool inside) { _controller.updateOnHover(inside); };
  _cancelTip = new ui_widgets::TooltipHover(_cancel, pageText("cancelFirmwareDownload"));

  _check = new firmware_ui_parts::ActionButton(
      QSize(245, 26),
      [this] {
        auto task = checkAndUpdate();
        printer_hooks::runDetached(std::move(task), QStringLiteral("firmware check"));
      },
      this);
  _check->move((PageWidth - 245) / 2, 540);
}

void UpgradeFirmwarePage::buildHiddenControls() {
  // Kept out of sight: they take no room and receive no input.
  auto *folderList =
      new firmware_ui_parts::IconView(QStringLiteral("assets/printers/arrow_down.svg"), QSize(10, 10), this);
  folderList->onPressed = [this] { openPathMenu(); };
  auto *import = new firmware_ui_parts::ActionButton(
      QSize(245, 26),
      [this] {
        auto task = importUpgradeFiles();
        printer_hooks::runDetached(std::move(task), QStringLiteral("firmware import"));
      },
      this);
  import->setLook({pageText("importUpgradeFiles"), QColor::fromRgba(StartFillDisabled), Qt::white, true});
  auto *openFolder = new firmware_ui_parts::ActionButton(
      QSize(245, 26), [this] { _controller.openFirmwareDirectory(); }, this);
  openFolder->setLook({pageText("fwOpenFirmwareDir"), QColor::fromRgba(StartFillDisabled), Qt::white, true});
  auto *showAll = upgrade_firmware_window::_advancedToggle(
      pageText("fwShowAllModels"),
      [this](bool v) {
        auto task = _controller.setShowAllModels(v);
        printer_hooks::runDetached(std::move(task), QStringLiteral("firmware option"));
      },
      this);
  auto *routing = upgrade_firmware_window::_advancedToggle(
      pageText("fwRoutingSwitch"),
      [this](bool v) {
        auto task = _controller.setFirmwareRoutingEnabled(v);
        printer_hooks::runDetached(std::move(task), QStringLiteral("firmware option"));
      },
      this);
  auto *releaseNotes = firmwarePageLabel(this, 11, 400, ui_widgets::colors::iconGrey);
  releaseNotes->setText(pageText("releaseNotes"));
  releaseNotes->setCursor(Qt::PointingHandCursor);
  // A QLabel has no click signal, so the page watches its events in eventFilter().
  releaseNotes->installEventFilter(this);
  // The order matters, as these are found by index: 0 anchors the path menu, 1 is disabled during
  // a download, 5 is the label eventFilter() looks for.
  _hidden = {folderList, import, openFolder, showAll, routing, releaseNotes};
  for (QWidget *control : std::as_const(_hidden)) {
    // An explicit hide persists: showing the page later does not bring these children up with it.
    control->setVisible(false);
  }
}

// "Select all" grows to its label; the title and the count stay centred on the page
// while they fit beside it, else they take the room between it and the refresh icon.
void UpgradeFirmwarePage::placeHeader() {
  constexpr int ButtonLeft = 12;
  constexpr int Gap = 8;
  _selectAll->setFixedSize(std::max(84, _selectAll->labelWidth()), 22);
  // With a button 84 wide on a page of 460, left is 12 + 84 + 8 = 104. A label of 120 moves it to
  // 140.
  const int left = std::max(100, ButtonLeft + _selectAll->width() + Gap);
  const int right = _refresh->x() - Gap;
  const int needed = std::max(_title->sizeHint().width(), _count->sizeHint().width());
  // Centring needs the same margin on both sides. With left at 104 there is room for 460 - 208 =
  // 252; a wider text gets the span from 104 to 414, which is 310 wide but off centre.
  const bool centred = PageWidth - 2 * left >= needed;
  const int width = centred ? PageWidth - 2 * left : right - left;
  _title->setGeometry(left, 12, width, 22);
  _count->setGeometry(left, 36, width, 18);
}

// This is the slot for the controller's changed signal, so it must only read the controller: a
// notification sent from here would call it again.
void UpgradeFirmwarePage::refresh() {
  const UpgradeFWController &c = _controller;
  _selectAll->setLook({pageText("selectAll"), Qt::transparent, Qt::white, true});
  _title->setText(pageText("DEF_LANG_FIRMWARE_UPDATE_TITLE"));
  _count->setText(countText());
  placeHeader();

  const bool busy = c.isUpgradeQueueRunning || c.isLoading || c.isCheckingVersion;
  // The icon is merely dimmed and still receives presses; pressRefresh() uses this flag to turn
  // them away.
  _refreshEnabled = !busy;
  _refresh->setOpacity(busy ? 0.35 : 1.0);
  _refresh->setCursor(busy ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
  _refreshTip->setMessage(refreshTooltip());

  refreshList();

  // This only governs the button. startUpdate() tests the queue again for itself, since it can be
  // called directly.
  const bool startEnabled = c.hasSelection && !c.isUpgradeQueueRunning;
  _start->setLook({pageText("startUpgrade"), QColor::fromRgba(startEnabled ? StartFill : StartFillDisabled),
                   startEnabled ? QColor(Qt::white) : QColor::fromRgba(StartTextDisabled), startEnabled});
  _local->setText(localLine());
  _localTip->setMessage(c.localFWString);

  _progressRow->setVisible(c.showProgress);
  _progressBar->update();
  // Under the pointer the icon turns into a close sign and is detached from the spinner, so it
  // stands still while it can be clicked.
  _cancel->setIcon(c.isHover ? QStringLiteral("assets/pages/qv_script/close.svg")
                             : QStringLiteral("assets/sidebar/inProgress.svg"));
  _cancel->setSpinner(c.isHover ? nullptr : &_spinner);
  _cancelTip->setMessage(pageText("cancelFirmwareDownload"));

  // The caption belongs to the controller, which can change it during a download; the button is
  // disabled for as long as the progress row shows.
  _check->setLook({c.buttonName, QColor::fromRgba(StartFillDisabled),
                   c.showProgress ? QColor::fromRgba(CheckTextDisabled) : QColor(Qt::white),
                   !c.showProgress});
  _hidden[1]->setEnabled(!c.showProgress);
  // The download bar is painted by the page itself, so the page has to be repainted for a new
  // downloadProgress to be seen.
  update();
}

void UpgradeFirmwarePage::refreshList() {
  const UpgradeFWController &c = _controller;
  // Deleting a layout item leaves its widget alive. The rows and headers stay children of the
  // content widget and are put back below, reused in order.
  while (QLayoutItem *item = _listLayout->takeAt(0)) {
    delete item;
  }
  // Counts rows over all groups and indexes _rows, while i below restarts in each group. With two
  // updatable printers and one upgrading, the latter uses _rows[2] but has index 0 in its own
  // list.
  int place = 0;
  int headerPlace = 0;
  for (const FirmwareGroupDescriptor &group : firmwareGroups()) {
    const QList<PrinterRowRef> &rows = c.*group.rows;
    if (rows.isEmpty()) {
      continue;
    }
    QString title = pageText(group.header);
    // The failed group holds failed version checks too: "Update Failed" only once an
    // upgrade of one of its printers has failed.
    if (group.rows == &UpgradeFWController::checkFailedPrinters &&
        std::none_of(rows.cbegin(), rows.cend(), [](const PrinterRowRef &row) {
          // An empty failPhase counts as a failed check. A single row with any other phase keeps
          // the table's title for the whole group.
          return !row->failPhase.isEmpty() && row->failPhase != QLatin1String("check");
        })) {
      title = pageText("DEF_LANG_CHECK_FOR_UPDATES_FAILURE");
    }
    if (group.counted) {
      title += QStringLiteral("(%1)").arg(rows.size());
    }
    if (headerPlace == _headers.size()) {
      QLabel *made = firmwarePageLabel(_listContent, 12, 500, ui_widgets::colors::headerGrey);
      made->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      made->setFixedHeight(28);
      _headers << made;
    }
    QLabel *header = _headers[headerPlace++];
    header->setText(title);
    _listLayout->addWidget(header);
    header->show();
    std::function<void(int)> onTick;
    if (group.tickable) {
      // The index a row reports is its place in its own group, which for the tickable group is
      // also its place in printersListBtns.
      onTick = [this](int index) {
        auto task = onPressed(index);
        printer_hooks::runDetached(std::move(task), QStringLiteral("firmware tick"));
      };
    } else {
      // A callable that does nothing, because calling an empty std::function would throw.
      onTick = [](int) {};
    }
    for (int i = 0; i < rows.size(); ++i, ++place) {
      if (place < _rows.size()) {
        // A reused widget may have shown another printer, even one of another group, so its index,
        // handler and both lists are all replaced.
        _rows[place]->setData(i, onTick, c.*group.ticks, rows);
      } else {
        _rows << new upgrade_firmware_window::SinglePrinter(i, onTick, c.*group.ticks, rows, _listContent);
      }
      _listLayout->addWidget(_rows[place]);
      _rows[place]->show();
    }
  }
  // What is left over from a longer list is no longer in the layout, which was emptied above, so
  // it can be deleted directly.
  while (_rows.size() > place) {
    delete _rows.takeLast();
  }
  while (_headers.size() > headerPlace) {
    delete _headers.takeLast();
  }
  _gap->setFixedSize(10, gapHeight());
  // The gap and the search indicator are permanent widgets, added after the groups each time so
  // that they stay below the last row.
  _listLayout->addWidget(_gap);
  _listLayout->addWidget(_searching, 0, Qt::AlignHCenter);
  _searching->setVisible(c.isLoading);
  _searchingTip->setMessage(searchIndicatorTooltip());
  _listLayout->addStretch(1);
}

QString UpgradeFirmwarePage::countText() const {
  return QStringLiteral("(%1/%2)").arg(_controller.selectedCount).arg(_controller.updatablePrinters.size());
}

QString UpgradeFirmwarePage::refreshTooltip() const {
  const UpgradeFWController &c = _controller;
  // The queue is tested first, so its text wins when a search or a version check is going on as
  // well.
  if (c.isUpgradeQueueRunning) {
    return pageText("upgrading");
  }
  if (c.isLoading || c.isCheckingVersion) {
    return pageText("fwSearching");
  }
  // The extra line is left out only when the first folder entry is the selected one; an empty flag
  // list shows it too.
  if (!c.fwPathSelected.isEmpty() && c.fwPathSelected.first()) {
    return pageText("refresh");
  }
  return pageText("refresh") + QLatin1Char('\n') + pageText("fwCustomDirReadOnly");
}

QString UpgradeFirmwarePage::localLine() const {
  QString version = QStringLiteral("--");
  // The first QvVersion entry wins. If the folder yielded only, say, BspVersion 2.0, the line
  // keeps "--".
  for (const auto &[key, value] : _controller.localPrinterFW) {
    if (key == QLatin1String("QvVersion")) {
      version = value;
      break;
    }
  }
  return pageText("printerLocalFirmwareVersion") + QLatin1Char(':') + version;
}

QString UpgradeFirmwarePage::localLineTooltip() const {
  return _localTip->message();
}

bool UpgradeFirmwarePage::progressShown() const {
  // isHidden() reports the row's own state; isVisible() would also be false whenever the window
  // around it is hidden.
  return !_progressRow->isHidden();
}

QString UpgradeFirmwarePage::cancelTooltip() const {
  return _cancelTip->message();
}

QStringList UpgradeFirmwarePage::groupHeaders() const {
  QStringList texts;
  for (const QLabel *header : _headers) {
    if (!header->isHidden()) {
      texts << header->text();
    }
  }
  return texts;
}

QList<upgrade_firmware_window::SinglePrinter *> UpgradeFirmwarePage::rows() const {
  return _rows;
}

int UpgradeFirmwarePage::gapHeight() const {
  bool connected = false;
  // The printers controller may not be registered; that counts as no connected printer.
  if (auto *printers = core::ServiceLocator::instance().tryFind<PrintersController>(QStringLiteral("pc"))) {
    connected = !printers->connectedPrinterList.isEmpty();
  }
  // The condition is the whole "or": either an updatable or a connected printer is enough for
  // GapWithPrinters.
  return !_controller.updatablePrinters.isEmpty() || connected ? GapWithPrinters : GapWithoutPrinters;
}

bool UpgradeFirmwarePage::searchIndicatorShown() const {
  return !_searching->isHidden();
}

QString UpgradeFirmwarePage::searchIndicatorTooltip() const {
  return _controller.searchNotice.isEmpty() ? pageText("fwSearching") : _controller.searchNotice;
}

QCoro::Task<> UpgradeFirmwarePage::onPressed(int index) {
  UpgradeFWController &c = _controller;
  // An index outside the list, such as -1, flips nothing, but the selection below is still worked
  // out anew.
  if (index != -1 && index >= 0 && index < c.printersListBtns.size()) {
    c.printersListBtns[index] = !c.printersListBtns[index];
    c.notifyChanged();
  }
  // An all-false list of the same length, to test whether any tick remains. Unticking the only one
  // gives {false, false}, equal to it, so -1 for "none" is passed on; ticking row 1 gives {false,
  // true} and passes 1.
  _scratchTicks = QList<bool>(c.printersListBtns.size(), false);
  c.updateSelect(c.printersListBtns == _scratchTicks ? -1 : index);
  c.selectedNum();
  co_return;
}

void UpgradeFirmwarePage::selectAll() {
  UpgradeFWController &c = _controller;
  // With nothing to tick, the select-all flag is reset, so the next press with printers listed
  // selects rather than clears.
  if (c.printersListBtns.isEmpty()) {
    c.updateSelectAll(false);
    c.updateSelect(-1);
    return;
  }
  const bool flag = !c.isSelectAll;
  c.updateSelectAll(flag);
  c.initPrintersListBtns(flag);
  // Anything but -1 stands for "something is selected": with three printers 3 is passed, which is
  // no row's index.
  c.updateSelect(flag ? int(c.updatablePrinters.size()) : -1);
  c.selectedNum();
}

QCoro::Task<> UpgradeFirmwarePage::startUpdate() {
  // The window can close during any co_await below. After one, the page may be used only if self
  // is still set; the controller is reached through c, which does not depend on the page.
  QPointer<UpgradeFirmwarePage> self(this);
  UpgradeFWController *c = &_controller;
  if (c->isUpgradeQueueRunning) {
    showFirmwareTip(true, pageText("upgrading"));
    co_return;
  }
  // Read before the packages are loaded, because loading fills the map. The same value must go to
  // the show and the hide call, or the two would not match.
  const bool cover = c->firmwarePackages.isEmpty();
  bool failed = false;
  try {
    c->showLoadingOverlayMessage(cover, pageText("LoadingRes"));
    auto init = c->initFirmwarePackages();
    const bool loaded = co_await std::move(init);
    auto hide = c->hideLoadingWindow(cover);
    // The cover goes before any tip or dialog is shown, on failure as on success.
    co_await std::move(hide);
    if (!loaded) {
      if (self) {
        showFirmwareTip(false, pageText("fwPackagesLoadFailed"));
      }
      co_return;
    }
    // The targets are fixed now: ticks changed while the dialog is open do not count.
    QList<UpgradeTarget> targets =
        upgrade_task_selection::selectedUpgradeTasks(c->updatablePrinters, c->printersListBtns);
    // The selection above came from the controller, so it needed no page; a dialog without its
    // window is not wanted.
    if (!self) {
      co_return;
    }
    if (targets.isEmpty()) {
      showFirmwareTip(true, pageText("noUpdatesAvailable"));
      co_return;
    }
    const QString message = firmware_confirm_text::buildUpgradeConfirmMessage(
        targets, [c](const UpgradeTarget &t) { return c->printerNameOf(t.uid, t.ip); },
        [](const QString &key) { return UpgradeFWController::tr_(key); });
    // The callback holds the controller and its own copy of the targets, not the page, so
    // confirming works even if the page has gone. The queue starts only here; cancelling leaves
    // everything as it was.
    shell::UpdateDialogTips(true, message, QStringLiteral("0x000"), pageText("fwConfirmTitle"), [c, targets] {
      auto queue = runFirmwareQueueGuarded(c, targets);
      printer_hooks::runDetached(std::move(queue), QStringLiteral("firmware upgrade queue"));
    }).show();
  } catch (...) {
    sdk_func::error(QStringLiteral("startUpdate failed"), upgradeFWController::currentErrorText());
    // co_await is not allowed inside a catch block, so the clean-up is put off until after it.
    failed = true;
  }
  if (failed) {
    // The exception may have skipped the normal hide, so the cover is taken down here, whatever
    // the value of cover.
    auto hide = c->hideLoadingWindow(true);
    co_await std::move(hide);
    if (self) {
      showFirmwareTip(false, pageText("fwPackagesLoadFailed"));
    }
  }
}

QCoro::Task<> UpgradeFirmwarePage::checkAndUpdate() {
  UpgradeFWController *c = &_controller;
  auto check = c->checkAndDownloadFirmware(this, true);
  co_await std::move(check);
  // Only the controller is used after the wait, since the page may have been destroyed meanwhile.
  c->showPendingFwNotice();
}

QCoro::Task<> UpgradeFirmwarePage::importUpgradeFiles() {
  UpgradeFWController *c = &_controller;
  auto pick = ui_widgets::DesktopFileDialog::getDirectoryPath();
  const std::optional<QString> folder = co_await std::move(pick);
  // Neither a missing result nor an empty path changes the folder list.
  if (folder && !folder->isEmpty()) {
    c->addPathMap(*folder);
  }
}

void UpgradeFirmwarePage::pressRefresh() {
  if (!_refreshEnabled) {
    return;
  }
  // As at opening: a package copied into the folder counts, whether or not the update
  // server answers the check that follows.
  _controller.rescanLocalFirmware();
  auto search = _controller.updatePrinterList(this);
  printer_hooks::runDetached(std::move(search), QStringLiteral("firmware refresh"));
}

void UpgradeFirmwarePage::pressCancel() {
  _controller.updateShowProgress(false);
  _controller.cancelDownload();
}

void UpgradeFirmwarePage::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath panel;
  panel.addRoundedRect(QRectF(rect()), 15, 15);
  painter.fillPath(panel, QColor(0x2F, 0x2E, 0x2D));
  painter.setPen(QPen(QColor::fromRgba(ui_widgets::colors::disabledFill), 1));
  // A pen one pixel wide centred on 64.5 covers exactly the pixel row from 64 to 65, so
  // antialiasing does not blur it. The list starts right below, at 65.
  painter.drawLine(QPointF(0, 64.5), QPointF(width(), 64.5));
  if (!_progressRow->isHidden()) {
    // The thin download bar: its track and the part done.
    const QRectF bar(_progressRow->x() + _progressBar->x(), _progressRow->y() + 7, 160, 2.5);
    painter.setPen(Qt::NoPen);
    painter.fillRect(bar, QColor(0x46, 0x44, 0x42));
    // Progress is a fraction: 0.25 fills 40 of the 160 pixels, and clamping keeps a value such as
    // 1.2 from running past the track.
    painter.fillRect(
        QRectF(bar.topLeft(), QSizeF(160 * std::clamp(_controller.downloadProgress, 0.0, 1.0), 2.5)),
        QColor::fromRgba(StartFill).lighter(150));
  }
}

void UpgradeFirmwarePage::openPathMenu() {
  // Every opening gets a new slot; the old one takes its menu with it.
  _pathControllers = std::make_unique<shell::OverlayControllers>();
  // The raw pointer serves the callbacks as the identity of this opening, to be compared with the
  // current slot before it is used.
  shell::OverlayControllers *slot = _pathControllers.get();
  QWidget *field = _hidden.value(0);
  // The menu is placed in window coordinates. The icon is 10 high, so the offset of 15 further
  // down leaves 5 pixels between them.
  const QPoint corner = field ? field->mapTo(window(), QPoint(0, 0)) : QPoint();
  QPointer<UpgradeFirmwarePage> self(this);
  // The flags and labels are passed as pointers into the controller, so its lists must outlive the
  // menu.
  firmware_page_windows::openPathMenu({
      .slot = slot,
      .selectedFlags = &_controller.fwPathSelected,
      .items = &_controller.fwPathLabels,
      .onDelete =
          [self, slot](int index) {
            if (!self) {
              return;
            }
            self->_controller.updateDataRemover(index);
            // Once a single folder is left the menu closes. The slot is compared first because a
            // newer opening has destroyed the old one, and the pointer would then dangle.
            if (self->_controller.fwPathLabels.size() == 1 && self->_pathControllers.get() == slot) {
              slot->hideOverlay();
            }
          },
      .onPressed =
          [self](int index) {
            if (self) {
              self->_controller.updateBtns(index);
            }
          },
      .topLeft = QPointF(corner.x(), corner.y() + 15),
  });
}

void UpgradeFirmwarePage::openReleaseNotes() {
  firmware_page_windows::openReleaseNotes();
}

bool UpgradeFirmwarePage::eventFilter(QObject *watched, QEvent *event) {
  // value(5) is null until buildHiddenControls() has filled the list, so events arriving before
  // that simply pass through. Only the release of the left button counts as a click, and it is
  // consumed.
  if (watched == _hidden.value(5) && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
    openReleaseNotes();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void UpgradeFirmwarePage::mousePressEvent(QMouseEvent *event) {
  event->accept();  // a press on the panel is not a press on the backdrop
}
