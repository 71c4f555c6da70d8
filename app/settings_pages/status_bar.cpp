/*
 * Draws the bottom bar and answers its clicks. The items hold painters that read the controllers
 * at each paint, so nothing shown is cached; a controller's notification only leads to rebuild(),
 * which sets widths and asks for repaints. Clicks open the printer menu, the details of a printer
 * in error or the notification centre. The workbook export and import are coroutines started from
 * outside these handlers, and report by tip and by returned text. The bar lends its overlay slots
 * to the notification controller on first show and takes them back on destruction.
 */
#include "settings_pages/status_bar.h"

#include "core/logger.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "i18n/messages.h"
#include "label_editor/repositories/xlsx_reader.h"
#include "link/globals.h"
#include "localization_workbook/localization_workbook.h"
#include "printers/connection_status_holder.h"
#include "printers/printer_entry.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "settings/settings_ui_hooks.h"
#include "settings_pages/select_import_language.h"
#include "shell/notification_controller.h"
#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/overlay_slot.h"
#include "shell/widgets/overlays_right_click.h"
#include "shell/widgets/ui_style.h"
#include "transport/link_notice_hooks.h"
#include "transport/report_listener.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <nlohmann/json.hpp>

namespace settings_pages {

namespace status_bar {

constexpr int kIconSize = 16;
constexpr int kBellSize = 20;
constexpr int kDotSize = 10;
constexpr int kArrowSize = 12;
constexpr int kMenuAboveBottom = 35;
constexpr int kMenuWidth = 220;
constexpr int kFontSize = 12;
const QString kArrowAsset = QStringLiteral("assets/sidebar/arrow.svg");
const QString kBellAsset = QStringLiteral("assets/pages/file_manage/notify.svg");
const QString kNotConnectedAsset = QStringLiteral("assets/printers/NotConnected.svg");
const QColor kDotGreen(0x34, 0xC7, 0x59);
const QString kNoFileSelected = QStringLiteral("No file selected");

void showTip(const shell::TipRecord &tip) {
  shell::ShowDialogTips(tip, QStringLiteral("tips")).show();
}

// Measures with the font the painters use; the two must stay the same or texts get cut off.
int textWidth(const QString &text) {
  return QFontMetrics(ui_widgets::uiFont(kFontSize)).horizontalAdvance(text);
}

}  // namespace status_bar

namespace sb = status_bar;

// --- One element ---

StatusBarItem::StatusBarItem(Painter paint, QWidget *parent) : QWidget(parent), _paint(std::move(paint)) {
  setFixedHeight(StatusBar::Height);
}

void StatusBarItem::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  _paint(p, rect());
}

// A release outside the item does nothing, so a press can be called off by dragging away. Items
// without a handler, such as the icon, ignore clicks.
void StatusBarItem::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick) {
    onClick();
  }
}

// --- The bar ---

const QList<int> &StatusBar::quietStates() {
  // openDetails() does not treat these status numbers as an error; isInError() adds
  // kAlsoQuietState to them.
  static const QList<int> states{0, 4, 5, 6, 7, 23, 24};
  return states;
}

StatusBar::StatusBar(QWidget *parent)
    : QWidget(parent), _overlay(std::make_unique<shell::OverlayControllers>()) {
  setObjectName(QStringLiteral("statusBar"));
  setFixedHeight(Height);
  auto &locator = core::ServiceLocator::instance();
  // A controller that is already registered is kept; the factory only fills the gap.
  if (!locator.isRegistered<PrintersController>()) {
    locator.lazyPut<PrintersController>([] { return std::make_unique<PrintersController>(); });
  }
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(12, 0, 16, 0);
  row->setSpacing(6);
  // The painters capture the bar itself. That holds because the items are its children and are not
  // painted after it is gone.
  _icon = new StatusBarItem([this](QPainter &p, const QRect &r) {
    ui_widgets::paintIcon(p, connectionIcon(),
                          QRectF(0, (r.height() - sb::kIconSize) / 2.0, sb::kIconSize, sb::kIconSize),
                          QColor());
  });
  _icon->setObjectName(QStringLiteral("statusBarIcon"));
  _icon->setFixedWidth(sb::kIconSize);
  _name = new StatusBarItem([this](QPainter &p, const QRect &r) {
    p.setFont(ui_widgets::uiFont(sb::kFontSize));
    p.setPen(Qt::white);
    const QString name = shownName();
    p.drawText(QRectF(0, 0, sb::textWidth(name) + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    if (showsArrow()) {
      // The arrow covers 6 to 18 past the text, inside the 22 that rebuild() adds: a name 80 wide
      // has its arrow from 86 to 98 in an item 102 wide.
      ui_widgets::paintIcon(p, sb::kArrowAsset,
                            QRectF(sb::textWidth(name) + 6, (r.height() - sb::kArrowSize) / 2.0,
                                   sb::kArrowSize, sb::kArrowSize),
                            Qt::white);
    }
  });
  _name->setObjectName(QStringLiteral("statusBarName"));
  _name->onClick = [this] {
    if (showsArrow()) {
      openPrinterMenu();
    }
  };
  _status = new StatusBarItem([this](QPainter &p, const QRect &r) {
    p.setFont(ui_widgets::uiFont(sb::kFontSize));
    p.setPen(QColor::fromRgba(ui_widgets::colors::headerGrey));
    p.drawText(r, Qt::AlignVCenter | Qt::AlignRight, statusText());
  });
  _status->setObjectName(QStringLiteral("statusBarStatus"));
  _status->onClick = [this] { openDetails(); };
  _bell = new StatusBarItem([this](QPainter &p, const QRect &r) {
    const QRectF bell(0, (r.height() - sb::kBellSize) / 2.0, sb::kBellSize, sb::kBellSize);
    ui_widgets::paintIcon(p, sb::kBellAsset, bell, QColor::fromRgba(ui_widgets::colors::iconGrey));
    if (showsBellDot()) {
      p.setPen(Qt::NoPen);
      p.setBrush(sb::kDotGreen);
      // The dot hangs over the bell's corner: it runs from x = 20 - 10 + 2 = 12 to 22, which is
      // why the item is 4 wider than the bell.
      p.drawEllipse(QRectF(bell.right() - sb::kDotSize + 2, bell.top() - 1, sb::kDotSize, sb::kDotSize));
    }
  });
  _bell->setObjectName(QStringLiteral("statusBarBell"));
  _bell->setFixedWidth(sb::kBellSize + 4);
  _bell->setCursor(Qt::PointingHandCursor);
  _bell->onClick = [this] { warning(); };
  row->addWidget(_icon);
  row->addWidget(_name);
  row->addStretch(1);
  row->addWidget(_status);
  row->addSpacing(10);
  row->addWidget(_bell);

  // Connections are made only to the controllers found at this moment, so each must be registered
  // before the bar is made.
  if (PrintersController *list = printers()) {
    connect(list, &PrintersController::changed, this, &StatusBar::rebuild);
  }
  if (auto *listener = locator.tryFind<ReportListener>()) {
    connect(listener, &ReportListener::updated, this, &StatusBar::rebuild);
  }
  if (auto *info = locator.tryFind<UpdateConnectInfo>()) {
    connect(info, &UpdateConnectInfo::changed, this, &StatusBar::rebuild);
  }
  if (NotificationController *centre = notifications()) {
    connect(centre, &NotificationController::updated, this, &StatusBar::rebuild);
  }
  rebuild();
}

StatusBar::~StatusBar() {
  // The notification controller was given a plain pointer to _overlay. It is reset here because
  // _overlay is destroyed right after this body.
  if (_lentTo) {
    _lentTo->setOverlayControllers(nullptr);
  }
}

PrintersController *StatusBar::printers() const {
  return core::ServiceLocator::instance().tryFind<PrintersController>(QStringLiteral("pc"));
}

NotificationController *StatusBar::notifications() const {
  return core::ServiceLocator::instance().tryFind<NotificationController>();
}

QString StatusBar::connectionIcon() const {
  // The cast gives null both when nothing is registered and when the registered object is no
  // ConnectionStatusHolder; both cases get the icon for not connected.
  if (auto *holder = dynamic_cast<ConnectionStatusHolder *>(
          core::ServiceLocator::instance().tryFind<UpdateConnectInfo>())) {
    return holder->statusIcon();
  }
  return sb::kNotConnectedAsset;
}

// The holder's name counts only while a connection exists. An empty name from a connected printer
// also ends in the text for not connected.
QString StatusBar::shownName() const {
  QString name;
  if (globals::isConnected) {
    if (auto *holder = dynamic_cast<ConnectionStatusHolder *>(
            core::ServiceLocator::instance().tryFind<UpdateConnectInfo>())) {
      name = holder->currentPrinterName();
    }
  }
  return name.isEmpty() ? i18n::tr(QStringLiteral("notConnected")) : name;
}

bool StatusBar::showsArrow() const {
  const PrintersController *list = printers();
  return list && list->connectedPrinterList.size() >= 2;
}

QString StatusBar::statusText() const {
  const PrintersController *list = printers();
  return list ? list->getCurrentStatus(list->primaryIndex) : QString();
}

bool StatusBar::showsBellDot() const {
  const NotificationController *centre = notifications();
  if (!centre) {
    return false;
  }
  if (!centre->queue().empty()) {
    return true;
  }
  // A day can be present without records, so the number of days alone would not tell whether there
  // is something to see.
  for (const NotificationDay &day : centre->groups()) {
    if (!day.records.empty()) {
      return true;
    }
  }
  return false;
}

// Keeps the order of first appearance: the messages A, B, A, C give A, B, C. choosePrinter()
// relies on this to turn a menu position back into a printer.
QStringList StatusBar::menuItems() const {
  QStringList items;
  if (const PrintersController *list = printers()) {
    for (const PrinterEntry &entry : list->connectedPrinterList) {
      const QString text = entry.text("message");
      if (!items.contains(text)) {
        items << text;
      }
    }
  }
  return items;
}

void StatusBar::openPrinterMenu() {
  QWidget *host = window();
  if (!host || !showsArrow()) {
    return;
  }
  // The slot is made for the window at the first opening and used again later. printerMenu() reads
  // the open menu from it.
  if (!_menuSlot) {
    _menuSlot = std::make_unique<ui_widgets::WindowOverlaySlot>(host);
  }
  ui_widgets::OverlaysRightClick::Params params;
  for (const QString &text : menuItems()) {
    params.items.append({text, std::nullopt});
  }
  // The callback belongs to the menu and may run after the bar is gone; the guard then turns it
  // into nothing.
  QPointer<StatusBar> self(this);
  params.onPressed = [self](int item) {
    if (self) {
      self->choosePrinter(item);
    }
  };
  params.overlayControllers = _menuSlot.get();
  // The menu is placed in window coordinates, in line with the name. With the bar at x = 200 the
  // name starts at 200 + 12 (margin) + 16 (icon) + 6 (spacing) = 234.
  params.left = mapTo(host, QPoint(0, 0)).x() + _name->geometry().left();
  params.width = sb::kMenuWidth;
  params.alignment = Qt::AlignBottom | Qt::AlignLeft;
  params.bottomPadding = sb::kMenuAboveBottom;
  _menuSlot->showOverlay(std::make_unique<ui_widgets::OverlaysRightClick>(std::move(params)));
}

ui_widgets::OverlaysRightClick *StatusBar::printerMenu() const {
  return _menuSlot ? qobject_cast<ui_widgets::OverlaysRightClick *>(_menuSlot->element()) : nullptr;
}

void StatusBar::choosePrinter(int item) {
  PrintersController *list = printers();
  if (!list || list->connectedPrinterList.isEmpty()) {
    return;
  }
  // The menu lists each text once: the item stands for the first printer of its text.
  const QStringList items = menuItems();
  // The list is read anew and may have changed while the menu was open, so the item's position can
  // be out of range by now.
  if (item < 0 || item >= items.size()) {
    return;
  }
  // With the messages A, B, A, C the menu shows A, B, C, and item 2 leads to index 3. Using the
  // item itself as the index would pick the second A.
  int index = -1;
  for (int i = 0; i < list->connectedPrinterList.size(); ++i) {
    if (list->connectedPrinterList[i].text("message") == items[item]) {
      index = i;
      break;
    }
  }
  // The index is a parameter and not a capture: parameters are copied into the coroutine's frame,
  // while captures would be lost with the temporary lambda at the first suspension.
  printer_hooks::runDetached(
      [](int at) -> QCoro::Task<> {
        auto switching = switchPrimaryPrinter(at);
        co_await std::move(switching);
      }(index),
      QStringLiteral("status bar printer menu"));
}

// A nonzero errorCode decides alone, whatever the status: code 3 with status 0 is an error, code 0
// with status 4 is not. An entry without a status counts as quiet.
bool StatusBar::isInError(const PrinterEntry &entry) {
  const std::optional<int> errorCode = entry.integer("errorCode");
  if (errorCode && *errorCode != 0) {
    return true;
  }
  const std::optional<int> status = entry.integer("status");
  if (!status || quietStates().contains(*status)) {
    return false;
  }
  return *status != kAlsoQuietState;
}

void StatusBar::openDetails() {
  PrintersController *list = printers();
  if (!list || list->primaryIndex < 0 || list->primaryIndex >= list->connectedPrinterList.size()) {
    return;
  }
  // A copy, so that the calls below may change the printer list without touching the entry being
  // shown.
  const PrinterEntry entry = list->connectedPrinterList[list->primaryIndex];
  if (!isInError(entry)) {
    return;
  }
  QString currentIp;
  if (auto *info = core::ServiceLocator::instance().tryFind<UpdateConnectInfo>()) {
    currentIp = jsonText(info->currentPrinter().value("IP", nlohmann::ordered_json()));
  }
  // The notification is told to leave only when the last status report came from the printer now
  // connected. The check for empty keeps two missing addresses from counting as a match.
  if (!globals::lastStatusReportIp.isEmpty() && globals::lastStatusReportIp == currentIp) {
    if (NotificationController *centre = notifications()) {
      printer_hooks::runDetached(centre->buildOutDelay(), QStringLiteral("status bar details"));
    }
  }
  linkNotices().showPrinterDetails(entry.json());
}

void StatusBar::warning() {
  if (NotificationController *centre = notifications()) {
    centre->showNotificationCenter();
  }
}

// Returns an empty text on success, else the reason. Leaving the dialog without a file gives a
// reason but no tip. No member of the bar is used after the wait, so no guard is needed, unlike in
// the import.
QCoro::Task<QString> StatusBar::exportLocalizationFromExcel() {
  auto asking = ui_widgets::DesktopFileDialog::getSaveLocation(
      QStringLiteral("localization.xlsx"),
      {ui_widgets::FileTypeGroup{QStringLiteral("Excel"), {QStringLiteral("xlsx")}}});
  const std::optional<QString> path = co_await std::move(asking);
  if (!path) {
    co_return sb::kNoFileSelected;
  }
  const QString error = localization_workbook::exportWorkbook(*path, Messages().keys());
  if (!error.isEmpty()) {
    Logger::error(QStringLiteral("localization export failed"), error);
    sb::showTip(shell::Tips().exportFailed());
    co_return error;
  }
  sb::showTip(shell::Tips().exportSuccess());
  co_return QString();
}

QCoro::Task<QString> StatusBar::importLocalizationFromExcel() {
  // The bar can be destroyed while the file dialog is open, and _importOverlay is written later.
  // One check after the wait is enough, since nothing below waits again.
  QPointer<StatusBar> self(this);
  auto picking = ui_widgets::DesktopFileDialog::openFile(
      {ui_widgets::FileTypeGroup{QStringLiteral("Excel"), {QStringLiteral("xlsx")}}});
  const std::optional<ui_widgets::ChosenFile> file = co_await std::move(picking);
  if (!self) {
    co_return QString();
  }
  if (!file) {
    co_return sb::kNoFileSelected;
  }
  // The workbook is read and checked before the dialog opens, so the dialog only ever
  // sees a workbook with its language sheets.
  QString refusal;
  // Shared with the dialog, which goes on using the workbook after this coroutine has ended.
  auto book = std::make_shared<xlsx_reader::Workbook>();
  const std::optional<QByteArray> bytes = file->readBytes(localization_workbook::kMaxWorkbookBytes);
  if (!bytes) {
    refusal = QStringLiteral("无法读取文件 %1（文件不存在、无法打开或大于 64 MB）。").arg(file->name);
  } else {
    // Bytes that cannot be read as a workbook raise ReadError, while a readable workbook can still
    // be turned down by refusalOf(). Both end as one refusal text.
    try {
      *book = xlsx_reader::read(*bytes);
      refusal = localization_workbook::refusalOf(*book);
    } catch (const xlsx_reader::ReadError &e) {
      refusal =
          QStringLiteral("%1 不是可读取的 xlsx 工作簿：%2").arg(file->name, QString::fromUtf8(e.what()));
    }
  }
  if (!refusal.isEmpty()) {
    sb::showTip(shell::Tips::customTips(QStringLiteral("0x00"), false, refusal));
    co_return refusal;
  }
  // The controllers must exist before the dialog, which takes a reference to them. A further
  // import replaces the earlier ones.
  _importOverlay = std::make_unique<shell::OverlayControllers>();
  auto showing =
      _importOverlay->showOverlay(std::make_unique<SelectImportLanguage>(*_importOverlay, file->path, book));
  Q_UNUSED(showing);
  // The showing is not awaited; whether the dialog stands is asked of the overlay at once. Without
  // it the caller gets a text instead of the empty success value.
  if (!importDialog()) {
    co_return QStringLiteral("no window to show the import dialog over");
  }
  co_return QString();
}

SelectImportLanguage *StatusBar::importDialog() const {
  return _importOverlay ? qobject_cast<SelectImportLanguage *>(_importOverlay->entry()) : nullptr;
}

// Runs after each connected notification and once from the constructor. The widths have to be set
// here because the painters draw into whatever room the items have.
void StatusBar::rebuild() {
  const QString name = shownName();
  // Without the arrow only 2 is added to the text; with it 2 + 12 + 8 = 22.
  _name->setFixedWidth(sb::textWidth(name) + 2 + (showsArrow() ? sb::kArrowSize + 8 : 0));
  _name->setCursor(showsArrow() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // Only a lower bound, so the layout may give the item more; the text is drawn right-aligned and
  // stays next to the bell.
  _status->setMinimumWidth(sb::textWidth(statusText()) + 2);
  update();
  _icon->update();
  _name->update();
  _status->update();
  _bell->update();
}

void StatusBar::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A widget gets a show event each time it appears; the flag limits the lending to the first.
  if (_shownOnce) {
    return;
  }
  _shownOnce = true;
  // Pop-ups of notifications appear in the bar's own slots.
  if (NotificationController *centre = notifications()) {
    centre->setOverlayControllers(_overlay.get());
    _lentTo = centre;
  }
}

void StatusBar::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x25, 0x25, 0x25));
  p.setPen(QColor(0x3A, 0x39, 0x38));
  p.drawLine(0, 0, width(), 0);
}

// True means that the switch succeeded and, for printers not marked old, that the maintenance data
// update has also finished. An empty list gives false without a tip; a failed switch gives false
// with one.
QCoro::Task<bool> switchPrimaryPrinter(int index) {
  auto *list = core::ServiceLocator::instance().tryFind<PrintersController>(QStringLiteral("pc"));
  if (!list || list->connectedPrinterList.isEmpty()) {
    co_return false;
  }
  auto switching = list->setPrimary(index);
  const bool switched = co_await std::move(switching);
  if (!switched) {
    settingsUi().showTip(QStringLiteral("0x001"), false, i18n::tr(QStringLiteral("connectFail")));
    co_return false;
  }
  if (!globals::isOldPrinter) {
    auto refreshing = printer_hooks::updateMaintenanceData();
    co_await std::move(refreshing);
  }
  co_return true;
}

}  // namespace settings_pages
