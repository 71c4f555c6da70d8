/*
 * Shows the current printer at the head of the sidebar and runs the printer menu. In the wide
 * state the child PrinterName paints the face from the connection holder; in the compact state
 * PrinterSelector paints the logo and arrow itself. A click builds a fresh overlay list in a new
 * slot, and the chosen index comes back through onPressed into listofFunctions. The overlay
 * controllers owned here are lent to the notification controller on construction and taken back on
 * destruction.
 */
#include "sidebar/printer_selector.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/update_connect_info.h"
#include "printers/connection_status_holder.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "printers_page/about_software.h"
#include "printers_page/overlays_popup_window.h"
#include "shell/notification_controller.h"
#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/overlay_slot.h"
#include "shell/widgets/ui_style.h"
#include "sidebar/page_selector.h"
#include "sidebar/sidebar_events.h"
#include "transport/link_notice_hooks.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Null when nothing is registered or the registered object is of another type, so callers need a
// fallback for both cases.
ConnectionStatusHolder *selectorHolder() {
  return qobject_cast<ConnectionStatusHolder *>(
      core::ServiceLocator::instance().tryFind<UpdateConnectInfo>());
}

QFont selectorFont(qreal pixels, qreal spacing) {
  QFont font(ui_widgets::uiFontFamily());
  // Pixel sizes are whole numbers, so the 10.5 asked for by the model line becomes 11.
  font.setPixelSize(qRound(pixels));
  font.setWeight(QFont::Normal);
  font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  return font;
}

}  // namespace

PrinterName::PrinterName(QWidget *parent) : QWidget(parent) {
  if (auto *info = core::ServiceLocator::instance().tryFind<UpdateConnectInfo>())
    connect(info, &UpdateConnectInfo::changed, this, qOverload<>(&QWidget::update));
  // Clicks pass through to the PrinterSelector underneath, whose release handler opens the menu.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  sidebar::onLanguageChange(this, [this] { update(); });
}

// The fixed text stands in only when there is no holder; with one, its answer is shown as it is,
// even if empty. modelText follows the same rule.
QString PrinterName::nameText() const {
  if (auto *holder = selectorHolder())
    return holder->currentPrinterName();
  return QStringLiteral("ZANTOR");
}

QString PrinterName::modelText() const {
  if (auto *holder = selectorHolder())
    return holder->currentPrinterModel();
  return i18n::tr(QStringLiteral("NoPrinterConnected"));
}

void PrinterName::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  ui_widgets::paintIcon(painter, QStringLiteral("assets/sidebar/ZANTOR1.svg"), QRectF(15, 12, 24, 24),
                        QColor());
  // Printer-supplied texts are drawn as they are (plain text, elided).
  painter.setFont(selectorFont(12, -0.3));
  painter.setPen(Qt::white);
  painter.drawText(QRectF(54, 11, 160, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   painter.fontMetrics().elidedText(nameText(), Qt::ElideRight, 160));
  painter.setFont(selectorFont(10.5, -0.5));
  painter.setPen(QColor::fromRgba(ui_widgets::colors::iconGrey));
  painter.drawText(QRectF(54, 27, 160, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   painter.fontMetrics().elidedText(modelText(), Qt::ElideRight, 160));
  // At the wide width of 239 the arrow starts at 214, exactly where the text boxes end (54 + 160).
  ui_widgets::paintIcon(painter, QStringLiteral("assets/sidebar/arrow.svg"), QRectF(width() - 25, 19, 10, 10),
                        Qt::white);
}

PrinterSelector::PrinterSelector(QWidget *parent)
    : QWidget(parent), _overlayControllers(std::make_unique<shell::OverlayControllers>()) {
  setCursor(Qt::PointingHandCursor);
  // Has to exist before setWide, which changes its visibility and geometry.
  _name = new PrinterName(this);
  initState();
  setWide(false);
  // The last call decides the starting state, which is wide: 239 by 49, the height being 48.44
  // rounded up.
  setWide(true);
}

PrinterSelector::~PrinterSelector() {
  // The slot goes with the selector; the notification cards return to their own.
  if (_notifications && &_notifications->overlayControllers() == _overlayControllers.get())
    _notifications->setOverlayControllers(nullptr);
}

void PrinterSelector::initState() {
  _notifications = core::ServiceLocator::instance().tryFind<NotificationController>();
  if (_notifications)
    _notifications->setOverlayControllers(_overlayControllers.get());
  // The position in this list is the index that onPressed receives, so the order has to follow the
  // actions in menuItems, with the dividers left out.
  listofFunctions = {[this] { connectPrinter(); }, [this] { upgradeFirmware(); }, [this] { about(); },
                     [this] { disconnect(); }};
}

void PrinterSelector::setWide(bool wide) {
  _wide = wide;
  setFixedSize(wide ? 239 : 52, qCeil(Height));
  _name->setVisible(wide);
  _name->setGeometry(rect());
  update();
}

void PrinterSelector::paintEvent(QPaintEvent *) {
  // The child PrinterName covers the whole area in the wide state and paints the logo and arrow
  // there.
  if (_wide)
    return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  ui_widgets::paintIcon(painter, QStringLiteral("assets/sidebar/ZANTOR1.svg"), QRectF(10, 12, 24, 24),
                        QColor());
  ui_widgets::paintIcon(painter, QStringLiteral("assets/sidebar/arrow.svg"), QRectF(38, 19, 10, 10),
                        Qt::white);
}

void PrinterSelector::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    openMenu();
}

QList<ui_widgets::OverlayList::Entry> PrinterSelector::menuItems() {
  const QString divider = ui_widgets::OverlayList::Divider;
  return {
      {i18n::tr(QStringLiteral("printerConnect")), QStringLiteral("assets/pages/file_manage/connect.svg")},
      {QStringLiteral("divider2"), divider},
      {i18n::tr(QStringLiteral("DEF_LANG_FIRMWARE_UPDATE_TITLE")),
       QStringLiteral("assets/pages/file_manage/uf1.svg")},
      {QStringLiteral("divider3"), divider},
      {i18n::tr(QStringLiteral("appAbout")), QStringLiteral("assets/pages/file_manage/about.svg")},
      {QStringLiteral("divider4"), divider},
      {i18n::tr(QStringLiteral("disConnect")), QStringLiteral("assets/pages/file_manage/disconnect.svg")}};
}

void PrinterSelector::openMenu() {
  // Every opening gets a slot of its own; the one of an earlier menu goes with it.
  _menuSlot = std::make_unique<ui_widgets::WindowOverlaySlot>(window());
  QPointer<PrinterSelector> self(this);
  ui_widgets::OverlayList::Params params;
  params.overlayControllers = _menuSlot.get();
  params.items = menuItems();
  // Measured from the items, so they have to be filled in first.
  params.width = ui_widgets::OverlayList::widthFor(params.items, 218);
  params.onPressed = [self](int i) {
    if (self)
      self->onPressed(i);
  };
  params.left = 15;
  params.top = 54;
  params.duration = 350;
  // Uses the same key as the last entry of menuItems, so the two texts agree in any language.
  params.disconnectLabel = i18n::tr(QStringLiteral("disConnect"));
  // Read once at opening; a connection change while the menu is open does not alter this value.
  params.connectedOverEthernet = globals::isConnected && globals::connectType == 1;
  _menuSlot->showOverlay(std::make_unique<ui_widgets::OverlayList>(std::move(params)));
}

ui_widgets::OverlayList *PrinterSelector::menu() const {
  // Null before the first opening, and also when the slot holds no list any more.
  return _menuSlot ? qobject_cast<ui_widgets::OverlayList *>(_menuSlot->element()) : nullptr;
}

void PrinterSelector::onPressed(int index) {
  // An index outside the four actions is ignored.
  if (index >= 0 && index < listofFunctions.size())
    listofFunctions[index]();
}

void PrinterSelector::connectPrinter() {
  OverlayPopupWindow::open();
}

void PrinterSelector::upgradeFirmware() {
  linkNotices().showFirmwareUpdateWindow();
}

void PrinterSelector::about() {
  AboutSoftware::open();
}

// Searches by uid first and by name second. The second pass also runs when the current printer has
// a uid that matched nothing, but then it accepts only list entries without a uid. With uid "A1"
// and name "Lab", an entry "Lab" with uid "B2" is passed over and an entry "Lab" with no uid is
// taken.
int PrinterSelector::currentPrinterIndex() {
  auto *printers = core::ServiceLocator::instance().tryFind<PrintersController>(QStringLiteral("pc"));
  auto *holder = selectorHolder();
  if (!printers || !holder)
    return -1;
  const QString uid = holder->currentConnectedPrinter().text("uid").toUpper();
  const QString name = holder->currentPrinterName();
  const QList<PrinterEntry> &list = printers->connectedPrinterList;
  // Two printers may share a name: the uid tells them apart; the name decides only
  // where one side has no uid.
  if (!uid.isEmpty()) {
    for (int i = 0; i < list.size(); ++i) {
      if (list[i].text("uid").toUpper() == uid)
        return i;
    }
  }
  for (int i = 0; i < list.size(); ++i) {
    if ((uid.isEmpty() || list[i].text("uid").isEmpty()) && list[i].text("name") == name)
      return i;
  }
  return -1;
}

// Asks for confirmation before removing the printer. The name hides QObject::disconnect inside
// this class, so a signal disconnection here has to be written with the QObject qualifier.
void PrinterSelector::disconnect() {
  shell::ShowDialogTips(
      shell::Tips::customTips(QStringLiteral("0x0000"), false, i18n::tr(QStringLiteral("disConnectTips"))),
      QStringLiteral("dlgWithDisconnect"),
      [] {
        // Captures nothing, so the dialog may outlive the selector. The controller and the index
        // are looked up at confirmation, because the list can change while the dialog is open.
        auto *printers = core::ServiceLocator::instance().tryFind<PrintersController>(QStringLiteral("pc"));
        if (!printers)
          return;
        printer_hooks::runDetached(printers->deletePrinter(currentPrinterIndex(), true),
                                   QStringLiteral("PrinterSelector.disconnect"));
      },
      [] {})
      .show();
}
