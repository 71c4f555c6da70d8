/*
 * Paints one printer as a table row and carries out the actions of its pop-up menu. A press on the
 * actions button makes openMenu() show an ActionMenu in a window overlay; the picked value goes to
 * MachineInfoState::onAction(), which starts the matching coroutine. Those coroutines find the
 * printer in the controller's list by its uid and, where the next step works on the current
 * printer, wait for setPrimary() first. The supply texts and rings combine live listener reports
 * with the stored entry. Columns come from one function, so painting, tooltips and the button's
 * hit test agree.
 */
#include "dashboard/machine_info.h"

#include "command/cmd_files.h"
#include "command/cmd_info.h"
#include "command/compare_versions.h"
#include "core/clock.h"
#include "core/exception_text.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "dashboard/sensor_profile.h"
#include "dashboard/show_printer_details.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/update_connect_info.h"
#include "printer_files/files_controller.h"
#include "printers/connection_status_holder.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "settings_pages/batch_send.h"
#include "settings_pages/settings_pages_ui.h"
#include "shell/dialog_loading.h"
#include "shell/lower_dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/overlay_slot.h"
#include "shell/widgets/ui_style.h"
#include "transport/link_notice_hooks.h"
#include "transport/report_listener.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <exception>

namespace machine_info {

// Shares the width out by weight relative to the sum of the weights, so the weights need not add
// up to 100. Weights 1 and 3 on a width of 400 would give columns of 100 and 300. The positions
// stay fractional and adjoin without gaps.
QList<QRectF> columnRects(qreal width, qreal height) {
  int total = 0;
  for (const Column &c : kColumns) {
    total += c.weight;
  }
  QList<QRectF> rects;
  qreal left = 0;
  for (const Column &c : kColumns) {
    const qreal w = width * c.weight / total;
    rects << QRectF(left, 0, w, height);
    left += w;
  }
  return rects;
}

// The box is centred in its column and grows beyond titleWidth when a translation needs more, up
// to the column's width. For titleWidth 60 and a text 71.3 wide in a column of 100, needed is 72 +
// 1 = 73, so the box is 73 wide. A titleWidth of 0 or less takes the whole column.
QRectF headerTitleBox(const QRectF &column, const Column &c, const QString &title, const QFont &font) {
  if (c.titleWidth <= 0) {
    return column;
  }
  const qreal needed = std::ceil(QFontMetricsF(font).horizontalAdvance(title)) + 1;
  const qreal width = std::min(column.width(), std::max<qreal>(c.titleWidth, needed));
  return QRectF(column.center().x() - width / 2.0, column.top(), width, column.height());
}

namespace {

// A positive live value wins over the stored one. Zero or less counts as not reported and falls
// back to the entry, then to 0.
int pickRemaining(int listenerValue, std::optional<int> entryValue) {
  if (listenerValue > 0) {
    return listenerValue;
  }
  return entryValue.value_or(0);
}

bool isPercentage(int value) {
  return value >= 1 && value <= 100;
}

}  // namespace

// Values 1 to 100 are percentages, 102 and 103 have texts of their own, and everything else, 0
// included, shows as "--".
QString formatRemainingText(int listenerValue, std::optional<int> entryValue) {
  const int value = pickRemaining(listenerValue, entryValue);
  if (isPercentage(value)) {
    return QString::number(value) + QLatin1Char('%');
  }
  if (value == 102) {
    return QStringLiteral("N/A");
  }
  if (value == 103) {
    return i18n::tr(QStringLiteral("DEF_LANG_LOW"));
  }
  return QStringLiteral("--");
}

// The fraction decides whether a ring is drawn beside the text. Listener 0 with entry 40 gives
// "40%" and 0.4; listener 0 with entry 103 gives the text for 103 and no ring.
Remaining remaining(int listenerValue, std::optional<int> entryValue) {
  Remaining shown{formatRemainingText(listenerValue, entryValue), std::nullopt};
  if (isPercentage(listenerValue)) {
    shown.fraction = listenerValue / 100.0;
  } else if (entryValue && isPercentage(*entryValue)) {
    shown.fraction = *entryValue / 100.0;
  }
  return shown;
}

// The match is exact and case-sensitive. For these models mediaShown() and ribbonShown() give
// "N/A" without looking at any reported value.
bool reportsNoSupplies(const QString &model) {
  return model == QLatin1String("Kelmar Series") || model == QLatin1String("Rookel Series");
}

// The value of an item is what onAction() compares against, while the key is looked up for
// display, so a new item needs a branch there as well. Without a version the two version-dependent
// items are left out.
QList<MenuItem> menuItems(const PrinterEntry &entry) {
  const QString version = entry.text("appQvVersion");
  // At least the threshold: the threshold does not sort after the printer's version.
  const auto atLeast = [&version](const char *threshold) {
    return !version.isEmpty() &&
           firmware_version::compareVersions(QString::fromLatin1(threshold), version) <= 0;
  };
  QList<MenuItem> items;
  if (entry.text("isPrimary") != QLatin1String("true")) {
    items << MenuItem{QStringLiteral("PrimaryPrinter"), QStringLiteral("primary")};
  }
  items << MenuItem{QStringLiteral("PrinterOverview"), QStringLiteral("overview")}
        << MenuItem{QStringLiteral("sendToPrinter1"), QStringLiteral("send")}
        << MenuItem{QStringLiteral("deleteAllFile"), QStringLiteral("delete")};
  if (atLeast("1.7.0.25")) {
    items << MenuItem{QStringLiteral("sensorProfile"), QStringLiteral("sensorProfile")};
  }
  items << MenuItem{QStringLiteral("updateFirmware"), QStringLiteral("upgradeFirmware")};
  if (atLeast("1.7.3.5")) {
    items << MenuItem{QStringLiteral("maintenanceCenter"), QStringLiteral("maintenance")};
  }
  // A missing connection type counts as -1, so the item is offered; type 0 is the one case without
  // it.
  if (entry.integer("connectType").value_or(-1) != 0) {
    items << MenuItem{QStringLiteral("disConnect"), QStringLiteral("disConnect")};
  }
  return items;
}

QColor highlightColor(qreal value) {
  const qreal v = qBound<qreal>(0, value, 1);
  const qreal alpha = v <= 0.5 ? v / 0.5 : (1 - v) / 0.5;
  QColor grey = QColor::fromRgba(0xFF4C4C4C);
  grey.setAlphaF(float(alpha));
  return grey;
}

// Compares with the translated words, so the status has to be in the current interface language to
// match. Any other text gets the error colour.
QColor statusDotColor(const QString &status) {
  if (status == i18n::tr(QStringLiteral("ready"))) {
    return Qt::white;
  }
  if (status == i18n::tr(QStringLiteral("printing"))) {
    return QColor::fromRgba(MachineInfo::PrintingDot);
  }
  return QColor::fromRgba(MachineInfo::ErrorDot);
}

ActionMenu::ActionMenu(ui_widgets::OverlaySlot *slot, QPointF topLeft, QList<MenuItem> items,
                       std::function<void(const QString &)> onPicked, QWidget *parent)
    : PopupMenuBase(slot, 350, parent),
      _topLeft(topLeft),
      _items(std::move(items)),
      _onPicked(std::move(onPicked)) {
  // Without tracking, move events arrive only while a button is held, and the hover row would not
  // follow the pointer.
  setMouseTracking(true);
}

// openMenu() works out the same height from the same constants to keep the menu inside the window,
// so a change here has to be made there too.
QRectF ActionMenu::menuRect() const {
  return QRectF(_topLeft, QSizeF(Width, Padding * 2 + RowHeight * _items.size()));
}

QRectF ActionMenu::rowRect(int i) const {
  const QRectF box = menuRect();
  return QRectF(box.left(), box.top() + Padding + i * RowHeight, box.width(), RowHeight);
}

void ActionMenu::pick(int i) {
  // A closing menu ignores further picks, so a quick second press cannot start the action twice.
  if (isClosing() || i < 0 || i >= _items.size()) {
    return;
  }
  // Copied before closing so that the callback's argument does not depend on _items. _onPicked is
  // still read after closeAndRemove(), so that call has to leave this object alive until pick()
  // returns.
  const QString value = _items[i].value;
  closeAndRemove();
  if (_onPicked) {
    _onPicked(value);
  }
}

void ActionMenu::showEvent(QShowEvent *event) {
  PopupMenuBase::showEvent(event);
  // The opening animation is started on the first show alone; a later show event does not replay
  // it.
  if (!_built) {
    _built = true;
    buildIn();
  }
}

void ActionMenu::mousePressEvent(QMouseEvent *event) {
  event->accept();
  // Painting goes through menuTransform(), so the press is mapped back through its inverse. Rows
  // are then hit where they appear on screen, also while the menu is still animating.
  const QPointF p = menuTransform(_topLeft).inverted().map(event->position());
  for (int i = 0; i < _items.size(); ++i) {
    if (rowRect(i).contains(p)) {
      pick(i);
      return;
    }
  }
  // Presses on the padding above the first row or below the last one end up here too, since they
  // lie in no row.
  if (!isClosing()) {
    closeAndRemove();  // a press beside the menu closes it without a pick
  }
}

void ActionMenu::mouseMoveEvent(QMouseEvent *event) {
  const QPointF p = menuTransform(_topLeft).inverted().map(event->position());
  int hovered = -1;
  for (int i = 0; i < _items.size(); ++i) {
    if (rowRect(i).contains(p)) {
      hovered = i;
    }
  }
  // Repaints when the pointer enters another row or leaves the rows, not on each move.
  if (hovered != _hovered) {
    _hovered = hovered;
    update();
  }
}

void ActionMenu::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(menuOpacity());
  p.setTransform(menuTransform(_topLeft));
  const QRectF box = menuRect();
  QPainterPath back;
  back.addRoundedRect(box, 5, 5);
  p.fillPath(back, QColor(0x1F, 0x1E, 0x1D));
  p.setPen(QPen(QColor(0x3C, 0x3B, 0x3A), 1));
  p.drawPath(back);
  for (int i = 0; i < _items.size(); ++i) {
    const QRectF row = rowRect(i);
    if (i == _hovered) {
      p.fillRect(row.adjusted(4, 1, -4, -1), QColor(0x35, 0x34, 0x33));
    }
    const bool disconnect = _items[i].value == QLatin1String("disConnect");
    p.setFont(disconnect ? ui_widgets::uiFont(13, 500) : ui_widgets::uiFont(12));
    p.setPen(disconnect ? QColor::fromRgba(DisconnectRed) : QColor(Qt::white));
    p.drawText(row.adjusted(14, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               i18n::tr(_items[i].key));
  }
}

}  // namespace machine_info

// --- state -------------------------------------------------------------------------

namespace machine_info_local {

// Turns the exception of a failed lookup into null, so callers need a null test rather than a try
// block.
PrintersController *cardPrinters() {
  try {
    return &PrintersController::find(QStringLiteral("pc"));
  } catch (const std::exception &) {
    return nullptr;
  }
}

// Creates and registers the controller when none exists yet, so callers get a reference in either
// case and share one instance.
file_management::FilesController &cardFiles() {
  auto &locator = core::ServiceLocator::instance();
  if (auto *files = locator.tryFind<file_management::FilesController>()) {
    return *files;
  }
  return locator.put<file_management::FilesController>(std::make_unique<file_management::FilesController>());
}

QCoro::Task<> selectMainMenu(int index) {
  if (auto *menu = core::ServiceLocator::instance().tryFind<MenuPageController>()) {
    auto selecting = menu->update_mainMenuSelect(index);
    co_await std::move(selecting);
  } else {
    sdk_func::info(QStringLiteral("[dashboard] no main menu to select %1 on").arg(index));
  }
}

}  // namespace machine_info_local

// The card is the QObject parent, so the state is deleted with it. The cardFiles() call is made
// for its side effect: the files controller is registered from here on.
MachineInfoState::MachineInfoState(MachineInfo &card)
    : QObject(&card), _card(card), _pc(machine_info_local::cardPrinters()) {
  machine_info_local::cardFiles();
}

// Searches by uid instead of using the card's own index, which is only as recent as the last
// setEntry(). Returns -1 without a controller or a match, and the callers test for that.
int MachineInfoState::findIndex() const {
  if (!_pc) {
    return -1;
  }
  const QString uid = _card.entry().text("uid");
  for (int i = 0; i < _pc->connectedPrinterList.size(); ++i) {
    if (_pc->connectedPrinterList[i].text("uid") == uid) {
      return i;
    }
  }
  return -1;
}

// Takes the value by copy because the coroutine runs detached and may outlive the caller's string.
// A value that matches no branch does nothing.
QCoro::Task<> MachineInfoState::onAction(QString value) {
  QPointer<MachineInfo> card(&_card);
  if (value == QLatin1String("primary")) {
    auto running = primary();
    co_await std::move(running);
  } else if (value == QLatin1String("disConnect")) {
    disConnect();
  } else if (value == QLatin1String("overview")) {
    auto running = overview();
    co_await std::move(running);
  } else if (value == QLatin1String("send")) {
    auto running = send();
    co_await std::move(running);
  } else if (value == QLatin1String("delete")) {
    // Nothing is deleted at this point: the callback is handed to batchSend(). It captures a
    // QPointer and calls a static method, so it can run after the card is gone.
    batch_send::batchSend(i18n::tr(QStringLiteral("deleteAllFile")), [card](bool a, bool b, bool c, bool d) {
      return MachineInfoState::deleteAllFile(card, a, b, c, d);
    });
  } else if (value == QLatin1String("sensorProfile")) {
    auto running = sensorProfile();
    co_await std::move(running);
  } else if (value == QLatin1String("upgradeFirmware")) {
    linkNotices().showFirmwareUpdateWindow();
  } else if (value == QLatin1String("maintenance")) {
    auto running = maintenance();
    co_await std::move(running);
  }
}

QCoro::Task<> MachineInfoState::primary() {
  const int index = findIndex();
  if (index < 0 || !_pc) {
    co_return;
  }
  auto cover = std::make_shared<shell::ShowLoadingOverlay>(i18n::tr(QStringLiteral("connecting")));
  PrintersController *pc = _pc;
  try {
    auto setting = pc->setPrimary(index);
    co_await std::move(setting);
  } catch (...) {
    sdk_func::error(QStringLiteral("[dashboard primary] 设为主打印机失败"),
                    core::exceptionText(std::current_exception()));
  }
  // Reached after success and after a caught failure, so the cover is taken down either way. The
  // lambda shares ownership of the cover, and with no context object the timer does not depend on
  // the card still existing.
  core::clock().callAfter(PrimaryCoverMs, nullptr, [cover] { cover->hide(); });
}

void MachineInfoState::disConnect() {
  const int index = findIndex();
  if (index < 0 || !_pc) {
    return;
  }
  // Started detached, so onAction() finishes without waiting for the removal.
  printer_hooks::runDetached(_pc->deletePrinter(index), QStringLiteral("dashboard.disConnect"));
}

QCoro::Task<> MachineInfoState::overview() {
  const int index = findIndex();
  if (index < 0 || !_pc) {
    co_return;
  }
  // The controller pointer and the entry are taken before the first wait, so the steps after it do
  // not read the card, which may have been removed meanwhile.
  QPointer<MachineInfo> card(&_card);
  PrintersController *pc = _pc;
  const PrinterEntry entry = _card.entry();
  auto setting = pc->setPrimary(index, false);
  co_await std::move(setting);
  // The query names no printer, so the switch above has to finish first; otherwise the details
  // could be those of another printer.
  auto reading = sdk_func::getAllInfo();
  co_await std::move(reading);
  pc->addAllInfo_connectedPrinter(index, globals::allInfo);
  entry.merge(globals::allInfo);
  ShowPrinterDetails::open(entry);
}

QCoro::Task<> MachineInfoState::send() {
  const int index = findIndex();
  // With fewer than two printers, or when this one is not in the list, no switch is made and the
  // page opens directly.
  if (_pc && _pc->connectedPrinterList.size() >= 2 && index >= 0) {
    // The same printer by its identity; the name decides only without one (two
    // printers may share a name).
    const PrinterEntry &entry = _card.entry();
    bool current = false;
    // Null when the service is absent or of another type; the comparison then falls back to the
    // name.
    auto *holder =
        dynamic_cast<ConnectionStatusHolder *>(core::ServiceLocator::instance().tryFind<UpdateConnectInfo>());
    const QString uid = entry.text("uid");
    if (!uid.isEmpty() && holder) {
      current = isSamePrinter(entry, holder->currentConnectedPrinter());
    } else {
      current = entry.text("name") == globals::label.name;
    }
    // Skips the switch when this printer is already current. Two printers both called "Office"
    // with different uids are told apart by the identity test above.
    if (!current) {
      auto setting = _pc->setPrimary(index);
      co_await std::move(setting);
    }
  }
  auto selecting = machine_info_local::selectMainMenu(1);
  co_await std::move(selecting);
}

QCoro::Task<> MachineInfoState::sensorProfile() {
  const int index = findIndex();
  if (index < 0 || !_pc) {
    co_return;
  }
  auto setting = _pc->setPrimary(index, false);
  co_await std::move(setting);
  // Opened after the switch has finished, so that the window starts with this printer as the
  // current one.
  SensorProfile::open();
}

QCoro::Task<> MachineInfoState::maintenance() {
  const int index = findIndex();
  if (index < 0 || !_pc) {
    co_return;
  }
  auto setting = _pc->setPrimary(index);
  co_await std::move(setting);
  auto selecting = machine_info_local::selectMainMenu(5);
  co_await std::move(selecting);
}

void MachineInfoState::showPrinterDetails() {
  ShowPrinterDetails::open(_card.entry());
}

// Static and working from a QPointer, because the card can disappear during any of the waits. A
// refused login returns false before the panel is created or a request is sent.
QCoro::Task<bool> MachineInfoState::deleteAllFile(QPointer<MachineInfo> card, bool, bool, bool, bool) {
  auto login = settings_pages::adminLogin();
  if (!co_await std::move(login)) {
    co_return false;
  }
  auto panel = std::make_shared<shell::LowerDialogTips>(i18n::tr(QStringLiteral("deleteSuccess")));
  panel->showLoading();
  file_management::FilesController &files = machine_info_local::cardFiles();
  QPointer<file_management::FilesController> filesAlive(&files);
  // A copy, so ticks changed during the waits do not alter a run in progress.
  const QList<bool> ticked = files.fileTypeSelected;
  bool ok = true;
  std::exception_ptr failure;
  try {
    // Stops at the first category that fails; those handled before it stay deleted. Category
    // numbers start at 1, so the tick at position 0 asks for category 1. With nothing ticked the
    // loop does nothing and ok stays true.
    for (qsizetype i = 0; ok && i < ticked.size() && i < file_management::kCategoryCount; ++i) {
      if (!ticked[i]) {
        continue;
      }
      auto listing = sdk_func::fileInquire(int(i) + 1);
      // data points into this reply, so answer has to stay in scope until the names have been
      // passed on.
      const SdkReplyValue answer = co_await std::move(listing);
      const auto *data = answer.get<nlohmann::ordered_json>();
      if (!data || !data->is_object()) {
        ok = false;
        break;
      }
      // The names go through the printer's quoting (a name may hold "'").
      const auto list = data->find("fileList");
      auto deleting = sdk_func::filesDelete(
          list != data->end() && list->is_array() ? *list : nlohmann::ordered_json::array());
      ok = co_await std::move(deleting);
    }
  } catch (...) {
    // Kept for later so that the panel leaves its loading state first and the error is logged
    // afterwards.
    failure = std::current_exception();
    ok = false;
  }
  if (ok) {
    auto done = panel->operationDone(true);
    Q_UNUSED(done);
    // Both may have been destroyed during the waits, so they are tested again before the list is
    // refreshed. The deletion counts as successful even when the refresh is skipped.
    if (card && filesAlive) {
      auto relisting = filesAlive->inquire(globals::fileCategory);
      co_await std::move(relisting);
    }
    co_return true;
  }
  auto done = panel->operationDone(false);
  Q_UNUSED(done);
  if (failure) {
    sdk_func::error(QStringLiteral("[deleteAllFile] 删除失败"), core::exceptionText(failure));
  }
  co_return false;
}

// --- card --------------------------------------------------------------------------

MachineInfo::MachineInfo(PrinterEntry entry, int index, ui_widgets::ClockAnimation *highlight,
                         QWidget *parent)
    : QWidget(parent), _entry(std::move(entry)), _index(index), _highlight(highlight) {
  setFixedHeight(Height);
  _state = new MachineInfoState(*this);
  if (_highlight) {
    // The highlight animation comes from outside and drives whichever row pressIndex names, so a
    // row repaints on its ticks only when it is that row.
    connect(_highlight, &ui_widgets::ClockAnimation::valueChanged, this, [this] {
      if (_state && machine_info_local::cardPrinters() &&
          machine_info_local::cardPrinters()->pressIndex == _index) {
        update();
      }
    });
  }
  connect(&_mediaRing, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
  connect(&_ribbonRing, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
  follow();
}

MachineInfo::~MachineInfo() = default;

// The index has to come along with the entry: the highlight test compares it with pressIndex, and
// an old one would light the wrong row after a printer is removed.
void MachineInfo::setEntry(PrinterEntry entry, int index) {
  _entry = std::move(entry);
  _index = index;
  follow();
  update();
}

// Starts an animation only when the target changes, so refreshing the entry with the same level
// does not restart a ring. A supply without a fraction leaves its ring value alone, and
// paintRemaining() then draws no ring.
void MachineInfo::follow() {
  const machine_info::Remaining media = mediaShown();
  const machine_info::Remaining ribbon = ribbonShown();
  if (media.fraction && _mediaRing.target() != *media.fraction) {
    _mediaRing.animateTo(*media.fraction, RingMs);
  }
  if (ribbon.fraction && _ribbonRing.target() != *ribbon.fraction) {
    _ribbonRing.animateTo(*ribbon.fraction, RingMs);
  }
}

QString MachineInfo::nameText() const {
  return _entry.text("name");
}

QString MachineInfo::shownName() const {
  const QRectF column = machine_info::columnRects(width(), Height).at(0);
  // The 8 is the 4-pixel margin on each side that paintEvent() leaves around the name.
  return QFontMetrics(ui_widgets::uiFont(13, 300))
      .elidedText(nameText(), Qt::ElideRight, int(column.width() - 8));
}

// Gives the full name only over the first column and only when the painted name was shortened, so
// a name that fits has no tooltip.
QString MachineInfo::toolTipAt(const QPoint &pos) const {
  const QRectF column = machine_info::columnRects(width(), Height).at(0);
  return column.contains(pos) && shownName() != nameText() ? nameText() : QString();
}

bool MachineInfo::event(QEvent *event) {
  if (event->type() == QEvent::ToolTip) {
    auto *help = static_cast<QHelpEvent *>(event);
    const QString tip = toolTipAt(help->pos());
    if (tip.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), tip, this);
    }
    return true;
  }
  return QWidget::event(event);
}

namespace machine_info_local {

// What the card's own printer last reported on the status port; 0 (nothing reported)
// when it has not reported, whatever other printers did.
int listenerValue(const PrinterEntry &entry, bool media) {
  auto *listener = core::ServiceLocator::instance().tryFind<ReportListener>();
  if (!listener) {
    return 0;
  }
  // Reports are keyed by address: connection type 0 uses the fixed key "0", everything else, a
  // missing type included, uses the entry's IP.
  const QString address = entry.integer("connectType") == 0 ? QStringLiteral("0") : entry.text("IP");
  const auto found = listener->reportedDisposablesByAddress.constFind(address);
  if (found == listener->reportedDisposablesByAddress.constEnd()) {
    return 0;
  }
  return media ? found->first : found->second;
}

}  // namespace machine_info_local

machine_info::Remaining MachineInfo::mediaShown() const {
  if (machine_info::reportsNoSupplies(_entry.text("model"))) {
    return {QStringLiteral("N/A"), std::nullopt};
  }
  return machine_info::remaining(machine_info_local::listenerValue(_entry, true),
                                 _entry.integer("mediaLeft"));
}

machine_info::Remaining MachineInfo::ribbonShown() const {
  if (machine_info::reportsNoSupplies(_entry.text("model"))) {
    return {QStringLiteral("N/A"), std::nullopt};
  }
  return machine_info::remaining(machine_info_local::listenerValue(_entry, false),
                                 _entry.integer("ribbonLeft"));
}

QString MachineInfo::statusText() const {
  const QString status = _entry.text("currentStatus");
  return status.isEmpty() ? QStringLiteral("--") : status;
}

QColor MachineInfo::backgroundColor() const {
  PrintersController *pc = machine_info_local::cardPrinters();
  if (pc && pc->pressIndex == _index && _highlight) {
    return machine_info::highlightColor(_highlight->value());
  }
  return Qt::transparent;
}

// Half the column's width and three quarters of the row's height, centred: a column of 120 gives a
// button 60 wide. Painting, the press test and the menu position all start from this rectangle.
QRectF MachineInfo::actionsButtonRect() const {
  const QRectF column = machine_info::columnRects(width(), Height).at(7);
  const QSizeF size(column.width() / 2, Height * 0.75);
  return QRectF(column.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

machine_info::ActionMenu *MachineInfo::menu() const {
  return _menuSlot ? qobject_cast<machine_info::ActionMenu *>(_menuSlot->element()) : nullptr;
}

void MachineInfo::openMenu() {
  // Assigning a new slot destroys the previous one, so a card has at most one menu slot.
  _menuSlot = std::make_unique<ui_widgets::WindowOverlaySlot>(window());
  const QRectF button = actionsButtonRect();
  // Under the button, moved in where the menu would pass the window's edge.
  QPointF topLeft = mapTo(window(), button.bottomLeft().toPoint()) + QPointF(-10, 7);
  const QSizeF menuSize(machine_info::ActionMenu::Width,
                        machine_info::ActionMenu::Padding * 2 +
                            machine_info::ActionMenu::RowHeight * machine_info::menuItems(_entry).size());
  constexpr qreal edge = 8;
  // Leaves 8 pixels to the window's edge. In a window 600 high, a menu 300 high may start at 292
  // at most, so a top of 450 moves up to 292. For a menu larger than the window, qMax keeps the
  // upper bound from falling below the lower one and the menu starts at 8.
  const QSizeF room = QSizeF(window()->size()) - menuSize - QSizeF(edge, edge);
  topLeft.setX(qBound(edge, topLeft.x(), qMax(edge, room.width())));
  topLeft.setY(qBound(edge, topLeft.y(), qMax(edge, room.height())));
  QPointer<MachineInfo> self(this);
  _menuSlot->showOverlay(std::make_unique<machine_info::ActionMenu>(
      _menuSlot.get(), topLeft, machine_info::menuItems(_entry), [self](const QString &value) {
        // The overlay belongs to the window, so the card is tested before its state is used.
        if (self) {
          printer_hooks::runDetached(self->_state->onAction(value), QStringLiteral("dashboard.action"));
        }
      }));
}

void MachineInfo::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && actionsButtonRect().contains(event->position())) {
    event->accept();
    openMenu();
    return;
  }
  QWidget::mousePressEvent(event);
}

void MachineInfo::paintRemaining(QPainter &painter, const QRectF &column,
                                 const machine_info::Remaining &shown, qreal ring, bool leadingBlank) const {
  const QString text = (leadingBlank ? QStringLiteral(" ") : QString()) + shown.text;
  const QFont font = ui_widgets::uiFont(13, 300);
  painter.setFont(font);
  painter.setPen(QColor(0xE0, 0xE0, 0xE0));
  const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text);
  // Text and ring are centred together as one group: a gap of 4, the circle of 16 and 3.5 for the
  // pen, which reaches half its width beyond the circle on each side. A supply without a ring
  // centres its text alone.
  const qreal ringWidth = shown.fraction ? 4 + 16 + 3.5 : 0;
  const qreal left = column.center().x() - (textWidth + ringWidth) / 2;
  painter.drawText(QRectF(left, column.top(), textWidth + 1, column.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  if (!shown.fraction) {
    return;
  }
  // The extra 1.75 is half the pen's width, so the gap of 4 is measured to the ring's outer edge.
  const QRectF circle(left + textWidth + 4 + 1.75, column.center().y() - 8, 16, 16);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor::fromRgba(RingTrack), 3.5));
  painter.drawEllipse(circle);
  painter.setPen(QPen(QColor::fromRgba(RingProgress), 3.5, Qt::SolidLine, Qt::RoundCap));
  // Angles are in sixteenths of a degree, starting at the top, and a negative span runs clockwise:
  // a ring value of 0.25 spans -1440, a quarter turn. The value is the animated one, so the arc
  // moves while the text already shows the new level.
  painter.drawArc(circle, 90 * 16, -int(ring * 360 * 16));
}

void MachineInfo::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), backgroundColor());
  const QList<QRectF> columns = machine_info::columnRects(width(), Height);
  const QFont light = ui_widgets::uiFont(13, 300);
  painter.setFont(light);
  painter.setPen(QColor(0xE0, 0xE0, 0xE0));
  const auto drawCentred = [&](const QRectF &column, const QString &text) {
    painter.drawText(column.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetrics(painter.font()).elidedText(text, Qt::ElideRight, int(column.width() - 8)));
  };
  // Uses shownName(), the same text toolTipAt() compares, so the tooltip agrees with what is
  // painted.
  painter.drawText(columns[0].adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextSingleLine, shownName());
  if (_entry.text("isPrimary") == QLatin1String("true")) {
    const QRectF box(columns[1].center().x() - 25, 0, 50, Height);
    const QRectF icon(box.center().x() - 7, box.center().y() - 7, 14, 14);
    ui_widgets::paintIcon(painter, QStringLiteral("assets/pages/dashboard/Primary.svg"), icon,
                          QColor(0x9B, 0x9B, 0x9A));
  }
  const bool noSupplies = machine_info::reportsNoSupplies(_entry.text("model"));
  paintRemaining(painter, columns[2], mediaShown(), _mediaRing.value(), true);
  paintRemaining(painter, columns[3], ribbonShown(), _ribbonRing.value(), !noSupplies);

  const QString status = statusText();
  // paintRemaining() leaves its own pen and brush on the painter, so the font, pen and brush are
  // set again from here on.
  painter.setFont(light);
  const qreal statusWidth = QFontMetricsF(light).horizontalAdvance(status);
  // Centres dot, gap and text as one group: 6 for the dot and 8 for the gap, which is why the text
  // starts 14 after dotLeft.
  const qreal dotLeft = columns[4].center().x() - (6 + 8 + statusWidth) / 2;
  painter.setPen(Qt::NoPen);
  painter.setBrush(machine_info::statusDotColor(_entry.text("currentStatus")));
  painter.drawEllipse(QRectF(dotLeft, Height / 2.0 - 3, 6, 6));
  painter.setPen(QColor(0xE0, 0xE0, 0xE0));
  painter.drawText(
      QRectF(dotLeft + 14, 0, columns[4].right() - dotLeft - 14, Height),
      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
      QFontMetrics(light).elidedText(status, Qt::ElideRight, int(columns[4].right() - dotLeft - 14)));
  drawCentred(columns[5], _entry.text("model"));
  drawCentred(columns[6], _entry.text("message"));

  const QRectF button = actionsButtonRect();
  QFont dots = ui_widgets::uiFont(16);
  dots.setWordSpacing(2);
  painter.setFont(dots);
  painter.setPen(QColor(0xE0, 0xE0, 0xE0));
  painter.drawText(button, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("···"));
}
