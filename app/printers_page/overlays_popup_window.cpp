#include "printers_page/overlays_popup_window.h"

#include "command/discovery.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printers/connection_status_holder.h"
#include "printers/printer_display_fields.h"
#include "printers/printer_link.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "printers_page/ip_input_page.h"
#include "printers_page/overlay_replacement_transition.h"
#include "printers_page/popup_window_parts.h"
#include "printers_page/printers_page_tips.h"
#include "shell/dialog_loading.h"
#include "shell/menu_page_controller.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/buttons_single.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"
#include "transport/report_listener.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Passes are numbered for the whole program: the windows share one printer list.
int g_popupPass = 0;

OverlayPopupWindowState::NetworkSearch &popupNetworkSearch() {
  static OverlayPopupWindowState::NetworkSearch search;
  return search;
}

// Hands the answers of the network search to the printer list "pc".
class PopupDiscoveryListener final : public DiscoveryListener {
 public:
  void addPrinterToList(const QList<Printer> &printers) override {
    if (auto *pc = core::ServiceLocator::instance().tryFind<PrintersController>(QStringLiteral("pc"))) {
      pc->addPrinterToList(printers);
    }
  }
};

PrintersController *popupPrinters() {
  return core::ServiceLocator::instance().tryFind<PrintersController>(QStringLiteral("pc"));
}

QCoro::Task<bool> popupSearch() {
  if (const auto &search = popupNetworkSearch()) {
    const bool started = co_await search();
    co_return started;
  }
  static PopupDiscoveryListener listener;
  const bool started = co_await sdk_func::searchPrinter(1, &listener);
  co_return started;
}

QCoro::Task<> popupSearchByEth(int pass) {
  printer_hooks::runDetached([]() -> QCoro::Task<> { co_await popupSearch(); }(),
                             QStringLiteral("OverlayPopupWindow._searchByEth"));
  co_await core::clock().delay(OverlayPopupWindowState::LateMergeMs);
  PrintersController *pc = popupPrinters();
  if (pass != g_popupPass || !pc) {
    co_return;  // a newer pass owns the list now
  }
  pc->addPrinterToList(globals::printerList);
}

QCoro::Task<> popupDiscoveryPass() {
  PrintersController *pc = popupPrinters();
  if (!pc) {
    co_return;
  }
  const int pass = ++g_popupPass;
  sdk_func::info(QStringLiteral("已保存的打印机：") + QString::number(pc->connectedPrinterList.size()));
  co_await pc->repairConnectionDisplayState();
  pc = popupPrinters();
  if (pass != g_popupPass || !pc) {
    co_return;
  }
  pc->initPrinterList();
  co_await core::clock().delay(OverlayPopupWindowState::SearchDelayMs);
  if (pass != g_popupPass || !popupPrinters()) {
    co_return;
  }
  printer_hooks::runDetached(popupSearchByEth(pass), QStringLiteral("OverlayPopupWindow._searchByEth"));
  co_await core::clock().delay(OverlayPopupWindowState::SpinnerMs);
  pc = popupPrinters();
  if (pass != g_popupPass || !pc) {
    co_return;
  }
  pc->update_loading();
}

// The connect of the ticked rows; it goes on with its global effects when the window
// is closed meanwhile.
QCoro::Task<> popupConnectTicked(QPointer<OverlayPopupWindow> window) {
  PrintersController *pc = popupPrinters();
  if (!pc || pc->selectedIndex == -1 || globals::isConnecting) {
    co_return;
  }
  ReportListener::notifyManualPrinterConnect();
  auto cover = std::make_unique<shell::ShowLoadingOverlay>(i18n::tr(QStringLiteral("connecting")));
  // The rows as they were pressed: a refresh meanwhile empties the lists.
  const QList<bool> flags = pc->selectionFlags;
  const QList<PrinterEntry> rows = pc->discoveredPrinters;
  bool lastSucceeded = false;
  PrinterEntry lastEntry;
  for (int i = 0; i < flags.size() && i < rows.size(); ++i) {
    if (!flags[i]) {
      continue;
    }
    pc = popupPrinters();
    if (!pc) {
      co_return;
    }
    pc->selectedIndex = i;
    pc->notify();
    const PrinterEntry entry = rows[i];
    // A failed attempt must not leave the application pointed at this printer while
    // an earlier one stays connected.
    const QString previousIp = globals::currentIp;
    const int previousConnectType = globals::connectType;
    globals::currentIp = entry.text("IP");
    globals::connectType = 1;
    globals::isConnecting = true;
    bool outcome = false;
    try {
      outcome = co_await printerLink().connectPrinterSdkPack();
    } catch (const std::exception &error) {
      sdk_func::error(
          QStringLiteral("[OverlayPopupWindow/connectPrinter] connect failed: ") + entry.text("IP"),
          QString::fromUtf8(error.what()));
      outcome = false;
    } catch (...) {
      outcome = false;
    }
    globals::isConnecting = false;
    cover->hide();
    pc = popupPrinters();
    if (!pc) {
      co_return;
    }
    if (!outcome) {
      globals::currentIp = previousIp;
      globals::connectType = previousConnectType;
      if (pc->connectedPrinterList.isEmpty()) {
        globals::isConnected = false;
      }
      lastSucceeded = false;
      break;
    }
    globals::isConnected = true;
    if (co_await printer_hooks::retrieveFromPrinter()) {
      entry.merge(globals::allInfo);
    }
    co_await printer_hooks::updateMaintenanceData();
    pc = popupPrinters();
    if (!pc) {
      co_return;
    }
    pc->addConnectedPrinterList(entry);
    ConnectionStatusHolder *holder = ConnectionStatusHolder::find("OverlayPopupWindow.connectPrinter");
    if (holder) {
      holder->updateCurrentConnectedPrinter(entry);
    }
    // The entry of this printer is the primary one: the one just appended, or the one
    // it was merged into.
    int primary = static_cast<int>(pc->connectedPrinterList.size()) - 1;
    for (int k = 0; k < pc->connectedPrinterList.size(); ++k) {
      if (isSamePrinter(pc->connectedPrinterList[k], entry)) {
        primary = k;
        break;
      }
    }
    pc->addPrimary2ConnectedList(primary);
    if (holder) {
      printer_hooks::runDetached(holder->updateConnectInfo(),
                                 QStringLiteral("OverlayPopupWindow.connectPrinter"));
    }
    printer_hooks::runDetached([]() -> QCoro::Task<> { co_await printer_hooks::getSigDBData(); }(),
                               QStringLiteral("OverlayPopupWindow.getSigDBData"));
    lastSucceeded = true;
    lastEntry = entry;
  }
  cover.reset();
  if (!lastSucceeded) {
    printers_page::showTip("connectFail");
    co_return;
  }
  globals::saveConnectPrinterInfo(lastEntry.json());
  if (window && window->isOnScreen()) {
    window->state().buildOut();
  }
  co_await core::clock().delay(OverlayPopupWindowState::CloseAfterConnectMs);
  if (window) {
    window->hideSelf();
  }
  if (ConnectionStatusHolder *holder = ConnectionStatusHolder::find("OverlayPopupWindow.driverInstall")) {
    holder->driverInstallNotification(lastEntry.json());
  }
}

QString popupEntryKeys(const PrinterEntry &entry) {
  QStringList keys;
  if (entry.json().is_object()) {
    for (auto it = entry.json().begin(); it != entry.json().end(); ++it) {
      keys << QString::fromStdString(it.key());
    }
  }
  return QStringLiteral("[") + keys.join(QStringLiteral(", ")) + QStringLiteral("]");
}

QLabel *popupHeading(const QString &key, QWidget *parent) {
  auto *label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(i18n::tr(key));
  label->setFont(ui_widgets::uiFont(12, 500));
  label->setStyleSheet(QStringLiteral("color: #9B9B9A; padding-left: 15px;"));
  label->setFixedHeight(28);
  return label;
}

}  // namespace

namespace overlays_popup_window {

SinglePrinter::SinglePrinter(Params params, PrinterEntry item, QWidget *parent)
    : GrowingPrinterRow(std::move(item),
                        {.pictureBox = QRectF(LeftMargin + 38, (Height - 48) / 2.0, 48, 48),
                         .nameWidth = 200,
                         .divider = QRectF(LeftMargin + 60, Height, 290, 1.5)},
                        QStringLiteral("SinglePrinter.buildIn"), false, parent) {
  setCursor(Qt::PointingHandCursor);
  setParams(std::move(params));
  if (originalItem().text("name").isEmpty()) {
    sdk_func::info(QStringLiteral("[SinglePrinter] 条目缺 name，兜底渲染；字段: ") +
                   popupEntryKeys(originalItem()));
  }
}

void SinglePrinter::setParams(Params params) {
  // Most rebuilds change nothing a row shows: such a row keeps its marker as drawn.
  const bool same = _hasParams && params.index == _params.index && params.connected == _params.connected;
  const bool wasTicked = isTicked();
  _params = std::move(params);
  if (same && isTicked() == wasTicked) {
    return;
  }
  _hasParams = true;
  ui_widgets::WidgetButtonSingle::Params marker;
  marker.onChanged = [this](int) { press(); };
  marker.index = _params.index;
  if (_params.connected) {
    marker.selectedFlags =
        QList<bool>(qMax<qsizetype>(_params.connectedList.size(), _params.index + 1), true);
    marker.color = QColor::fromRgba(ConnectedMarker);
  } else {
    marker.selectedFlags = _params.tickFlags;
  }
  setMarker(marker);
}

bool SinglePrinter::isTicked() const {
  return !_params.connected && _params.index >= 0 && _params.index < _params.tickFlags.size() &&
         _params.tickFlags[_params.index];
}

void SinglePrinter::press() {
  if (_params.connected) {
    sdk_func::printConsole(QStringLiteral("--------") + globals::currentIp);
    return;
  }
  if (_params.onPressed) {
    _params.onPressed(_params.index);
  }
}

void SinglePrinter::mousePressEvent(QMouseEvent *event) {
  event->accept();
  if (event->button() == Qt::LeftButton) {
    press();
  }
}

}  // namespace overlays_popup_window

// --- state -----------------------------------------------------------------------

OverlayPopupWindowState::OverlayPopupWindowState(OverlayPopupWindow &window)
    : QObject(&window), _window(window) {}

int OverlayPopupWindowState::currentPass() {
  return g_popupPass;
}

void OverlayPopupWindowState::setNetworkSearch(NetworkSearch search) {
  popupNetworkSearch() = std::move(search);
}

QCoro::Task<> OverlayPopupWindowState::update() {
  return popupDiscoveryPass();
}

QCoro::Task<> OverlayPopupWindowState::_searchByEth(int pass) {
  return popupSearchByEth(pass);
}

QCoro::Task<> OverlayPopupWindowState::onPressed(int index) {
  if (index != -1) {
    _window.printers().select_printer(index);
  }
  co_return;
}

QCoro::Task<> OverlayPopupWindowState::connectPrinter() {
  return popupConnectTicked(QPointer<OverlayPopupWindow>(&_window));
}

bool OverlayPopupWindowState::checkPrinterOverlap() const {
  const PrintersController &pc = _window.printers();
  if (pc.connectedPrinterList.size() != pc.discoveredPrinters.size()) {
    return true;
  }
  auto addresses = [](const QList<PrinterEntry> &entries) {
    QStringList ips;
    for (const PrinterEntry &entry : entries) {
      ips << entry.text("IP");
    }
    ips.sort();
    return ips.join(QStringLiteral(","));
  };
  return addresses(pc.connectedPrinterList) != addresses(pc.discoveredPrinters);
}

QCoro::Task<> OverlayPopupWindowState::buildIn() {
  QPointer<OverlayPopupWindow> window(&_window);
  window->setVisibleFlag(true);
  co_await core::clock().delay(1);
  if (!window) {
    co_return;
  }
  window->update();
  emit window->state().controllerForward();
  co_await core::clock().delay(100);
}

void OverlayPopupWindowState::buildOut() {
  emit controllerBackward();
  QPointer<OverlayPopupWindow> window(&_window);
  core::clock().callAfter(70, &_window, [window] {
    if (window && window->isOnScreen()) {
      window->setVisibleFlag(false);
    }
  });
}

QCoro::Task<> OverlayPopupWindowState::builtOutDelay() {
  QPointer<OverlayPopupWindow> window(&_window);
  std::exception_ptr failure;
  try {
    buildOut();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    co_await core::clock().delay(ControllerMs);
  }
  if (window) {
    window->hideSelf();
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
}

QCoro::Task<> OverlayPopupWindowState::toggleCompatibilityMode() {
  const bool on = !globals::compatibilityMode;
  globals::saveCompatibilityMode(on);
  if (on) {
    if (auto *menu = core::ServiceLocator::instance().tryFind<MenuPageController>()) {
      co_await menu->update_mainMenuSelect(6);
    } else {
      sdk_func::info(QStringLiteral("[OverlayPopupWindow] no MenuPageController registered"));
    }
  }
  if (PrintersController *pc = popupPrinters()) {
    pc->notify();
  }
}

QCoro::Task<> OverlayPopupWindowState::manualAdd() {
  if (_replacing) {
    co_return;
  }
  _replacing = true;
  QPointer<OverlayPopupWindow> window(&_window);
  try {
    QCoro::Task<> replacing = overlay_replacement_transition::replaceOverlay(
        [window]() -> QCoro::Task<> {
          if (window) {
            co_await window->state().builtOutDelay();
          }
        },
        [window] {
          if (window) {
            window->hideSelf();
          }
        },
        [] {
          try {
            const shell::Completion shown = shell::showInOwnSlot([](shell::OverlayControllers &controllers) {
              return std::make_unique<IPInputPage>(controllers);
            });
            if (shown.isFailed()) {
              throw std::runtime_error("no window to show the address window in");
            }
          } catch (const std::exception &error) {
            sdk_func::error(QStringLiteral("[OverlayPopupWindow/manualAdd] 显示IP输入弹层失败"),
                            QString::fromUtf8(error.what()));
          }
        });
    co_await std::move(replacing);
  } catch (const std::exception &error) {
    sdk_func::error(QStringLiteral("[OverlayPopupWindow/manualAdd] 替换弹层失败"),
                    QString::fromUtf8(error.what()));
  }
  if (window) {
    _replacing = false;
  }
}

// --- window ----------------------------------------------------------------------

OverlayPopupWindow::OverlayPopupWindow(shell::OverlayControllers &controllers, QWidget *parent)
    : PrinterOverlayFrame(controllers, QSize(CardWidth, CardHeight), parent),
      _pc(&PrintersController::find(QStringLiteral("pc"))) {
  _state = new OverlayPopupWindowState(*this);
  connect(_state, &OverlayPopupWindowState::controllerForward, this,
          [this] { _controller.animateTo(1, OverlayPopupWindowState::ControllerMs); });
  connect(_state, &OverlayPopupWindowState::controllerBackward, this,
          [this] { _controller.animateTo(0, OverlayPopupWindowState::ControllerMs); });

  _refresh = new shell::RefreshIcon(
      [this] { printer_hooks::runDetached(_state->update(), QStringLiteral("OverlayPopupWindow.update")); },
      this);

  _scroll = popup_window_parts::slimList(this);
  _content = new QWidget;
  _layout = new QVBoxLayout(_content);
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(0);
  _scroll->setWidget(_content);
  // After setWidget, which turns the filling on: the rows stand on the card.
  _content->setAutoFillBackground(false);
  _connectedHeading = popupHeading(QStringLiteral("connectedDevices"), _content);
  _availableHeading = popupHeading(QStringLiteral("availableDevices"), _content);
  _spinner = new popup_window_parts::BusySpinner(_content);
  // The list's places are made once; a rebuild shows or hides the headings and the
  // spinner, sizes the gaps, and adds or removes rows at the end of their box.
  const int rowHeight = overlays_popup_window::SinglePrinter::Height + 2;
  // The list grows at its end: a taller list repaints what it gained, not all of it.
  _content->setAttribute(Qt::WA_StaticContents);
  _connectedBox = new popup_window_parts::RowStack(rowHeight, _content);
  _discoveredBox = new popup_window_parts::RowStack(rowHeight, _content);
  _topGap = new QSpacerItem(0, 5, QSizePolicy::Minimum, QSizePolicy::Fixed);
  _availableGap = new QSpacerItem(0, 15, QSizePolicy::Minimum, QSizePolicy::Fixed);
  _bottomGap = new QSpacerItem(0, 135, QSizePolicy::Minimum, QSizePolicy::Fixed);
  _layout->addWidget(_connectedHeading);
  _layout->addWidget(_connectedBox);
  _layout->addItem(_topGap);
  _layout->addWidget(_availableHeading);
  _layout->addItem(_availableGap);
  _layout->addWidget(_discoveredBox);
  _layout->addItem(_bottomGap);
  _layout->addWidget(_spinner, 0, Qt::AlignHCenter);
  _layout->addStretch(1);

  _connect = new ui_widgets::Button({}, this);
  _connectTooltip =
      new shell::DarkTooltip(_connect, i18n::tr(QStringLiteral("printerConnectOnlyNewModelHint")));
  auto *compat = new popup_window_parts::CompatModeButton(
      [this] {
        printer_hooks::runDetached(_state->toggleCompatibilityMode(),
                                   QStringLiteral("OverlayPopupWindow.compat"));
      },
      this);
  _compat = compat;
  _compatTooltip = new shell::DarkTooltip(_compat, i18n::tr(QStringLiteral("compatibilityModeHint")));
  auto *manual = new popup_window_parts::LinkedText(
      i18n::tr(QStringLiteral("noMyPrinter")), i18n::tr(QStringLiteral("addManually")), 300, 1,
      [this] {
        printer_hooks::runDetached(_state->manualAdd(), QStringLiteral("OverlayPopupWindow.manualAdd"));
      },
      this);
  _manualAdd = manual;
  // What "Learn more" leads to is not given: it is drawn as a link and does nothing.
  _checkLine = new popup_window_parts::LinkedText(
      i18n::tr(QStringLiteral("checkMessage")), i18n::tr(QStringLiteral("moreInfo")), 300, 2, [] {}, this);

  connect(_pc, &PrintersController::changed, this, &OverlayPopupWindow::requestRebuild);
  rebuild();
}

OverlayPopupWindow::~OverlayPopupWindow() {
  // The password typed on the printer users page is not kept past this window.
  printer_hooks::updateUsersPassword(QString());
}

void OverlayPopupWindow::open() {
  shell::showInOwnSlot([](shell::OverlayControllers &controllers) {
    return std::make_unique<OverlayPopupWindow>(controllers);
  });
}

void OverlayPopupWindow::showEvent(QShowEvent *event) {
  PrinterOverlayFrame::showEvent(event);
  if (_started) {
    return;
  }
  _started = true;
  printer_hooks::runDetached(_state->buildIn(), QStringLiteral("OverlayPopupWindow.buildIn"));
  // The first pass starts after the first frame.
  QPointer<OverlayPopupWindow> self(this);
  core::clock().callAfter(0, this, [self] {
    if (self) {
      printer_hooks::runDetached(self->_state->update(), QStringLiteral("OverlayPopupWindow.update"));
    }
  });
}

void OverlayPopupWindow::backdropPressed() {
  _state->buildOut();
  hideSelfAfter(FadeMs);
}

void OverlayPopupWindow::requestRebuild() {
  // At most one rebuild a frame: the first change after a quiet frame is shown at once,
  // the changes that follow it within the frame together at the frame's end (500
  // printers answering a search change the list 1000 times within a second).
  if (_rebuildDue != 0) {
    return;
  }
  const qint64 now = core::clock().nowMs();
  const qint64 frame = ui_widgets::ClockAnimation::FrameMs;
  if (_lastRebuildMs < 0 || now - _lastRebuildMs >= frame) {
    rebuild();
    return;
  }
  _rebuildDue = core::clock().callAfter(_lastRebuildMs + frame - now, this, [this] {
    _rebuildDue = 0;
    rebuild();
  });
}

void OverlayPopupWindow::syncRows(std::vector<overlays_popup_window::SinglePrinter *> &rows,
                                  const QList<PrinterEntry> &entries, bool connected) {
  using overlays_popup_window::SinglePrinter;
  popup_window_parts::RowStack *box = connected ? _connectedBox : _discoveredBox;
  while (rows.size() > static_cast<size_t>(entries.size())) {
    delete rows.back();
    rows.pop_back();
    box->rowRemoved();
  }
  // A row kept is given new parameters only when what it shows depends on what
  // changed: a connected row on the length of its list, a discovered row on its tick.
  QList<bool> &shownTicks = connected ? _shownConnectedTicks : _shownDiscoveredTicks;
  const QList<bool> ticks = connected ? QList<bool>(entries.size(), true) : _pc->selectionFlags;
  const auto tickAt = [](const QList<bool> &flags, qsizetype i) { return i < flags.size() && flags[i]; };
  const bool lengthChanged = connected && shownTicks.size() != ticks.size();
  int made = 0;
  for (int i = 0; i < entries.size(); ++i) {
    const bool kept = static_cast<size_t>(i) < rows.size();
    if (kept && !lengthChanged && tickAt(shownTicks, i) == tickAt(ticks, i)) {
      continue;
    }
    if (!kept && made == RowsMadePerFrame) {
      // The rest in the frames that follow.
      requestRebuild();
      break;
    }
    SinglePrinter::Params params;
    params.index = i;
    params.connected = connected;
    if (connected) {
      params.connectedList = entries;
    } else {
      params.tickFlags = ticks;
      params.onPressed = [this](int index) {
        printer_hooks::runDetached(_state->onPressed(index), QStringLiteral("OverlayPopupWindow.onPressed"));
      };
    }
    if (kept) {
      rows[i]->setParams(std::move(params));
    } else {
      rows.push_back(new SinglePrinter(std::move(params), entries[i], box));
      box->append(rows.back());
      rows.back()->show();
      ++made;
    }
  }
  shownTicks = ticks;
}

void OverlayPopupWindow::rebuild() {
  if (_rebuildDue != 0) {
    core::clock().cancel(_rebuildDue);
    _rebuildDue = 0;
  }
  _lastRebuildMs = core::clock().nowMs();
  ++_rebuilds;
  const QList<PrinterEntry> &connected = _pc->connectedPrinterList;
  const QList<PrinterEntry> &discovered = _pc->discoveredPrinters;
  syncRows(_connectedRows, connected, true);
  syncRows(_discoveredRows, discovered, false);

  _connectedHeading->setVisible(!connected.isEmpty());
  _connectedBox->setVisible(!connected.isEmpty());
  const bool available = !connected.isEmpty() && !discovered.isEmpty() && _state->checkPrinterOverlap();
  _availableHeading->setVisible(available);
  _availableGap->changeSize(0, available ? 0 : 15, QSizePolicy::Minimum, QSizePolicy::Fixed);
  _bottomGap->changeSize(0, connected.isEmpty() && discovered.isEmpty() ? 135 : 30, QSizePolicy::Minimum,
                         QSizePolicy::Fixed);
  _layout->invalidate();
  _spinner->setVisible(_pc->isLoading);

  // The card and its buttons are drawn again only when what they show changed: a
  // rebuild a frame while answers come in would otherwise repaint the whole window.
  const bool usable = _pc->selectedIndex != -1 || globals::isConnecting;
  const QString connectLabel = i18n::tr(QStringLiteral("printerConnect"));
  const bool compatOn = globals::compatibilityMode;
  if (_shownButtons && _shownButtons->usable == usable && _shownButtons->connectLabel == connectLabel &&
      _shownButtons->compatOn == compatOn) {
    return;
  }
  _shownButtons = ShownButtons{usable, connectLabel, compatOn};
  _connect->setParams({.onPressed =
                           [this] {
                             printer_hooks::runDetached(_state->connectPrinter(),
                                                        QStringLiteral("OverlayPopupWindow.connectPrinter"));
                           },
                       .width = 244,
                       .height = 30,
                       .label = connectLabel,
                       .enabled = usable});
  _connect->setCursor(usable ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
  static_cast<popup_window_parts::CompatModeButton *>(_compat)->setOn(compatOn);
  update();
}

bool OverlayPopupWindow::showsAvailableHeading() const {
  return !_availableHeading->isHidden();
}

bool OverlayPopupWindow::showsConnectedHeading() const {
  return !_connectedHeading->isHidden();
}

bool OverlayPopupWindow::showsSpinner() const {
  return !_spinner->isHidden();
}

QList<int> OverlayPopupWindow::listGaps() const {
  QList<int> gaps;
  for (int i = 0; i < _layout->count(); ++i) {
    if (QSpacerItem *spacer = _layout->itemAt(i)->spacerItem(); spacer && spacer->sizeHint().height() > 0) {
      gaps << spacer->sizeHint().height();
    }
  }
  return gaps;
}

void OverlayPopupWindow::layoutCard(const QRectF &card) {
  const int left = qRound(card.left());
  const int top = qRound(card.top());
  _refresh->move(left + CardWidth - 22 - 18, top + (TitleHeight - 18) / 2);
  _scroll->setGeometry(left + 1, top + TitleHeight, CardWidth - 2, ListHeight);
  int y = top + TitleHeight + ListHeight + 22;
  _connect->move(left + (CardWidth - 244) / 2, y);
  y += 30 + 8;
  _compat->move(left + (CardWidth - 244) / 2, y);
  y += 28 + 38;
  _manualAdd->move(left + (CardWidth - 300) / 2, y);
  y += _manualAdd->height() + 9;
  _checkLine->move(left + (CardWidth - 300) / 2, y);
}

void OverlayPopupWindow::paintCard(QPainter &painter, const QRectF &card) {
  painter.setFont(ui_widgets::uiFont(16, 600));
  painter.setPen(Qt::white);
  painter.drawText(QRectF(card.left(), card.top(), card.width(), TitleHeight),
                   Qt::AlignCenter | Qt::TextSingleLine, i18n::tr(QStringLiteral("printersList")));
}
