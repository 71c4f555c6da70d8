/*
 * Lists the main pages as rows, draws a highlight behind the selected one and decides whether a
 * pressed page may open. A fixed table feeds rebuild, which makes the rows afresh from the globals
 * and the menu controller whenever a subscribed controller, the language or the width changes. A
 * row's click passes its index to the coroutine onPress, which stops a running script, checks the
 * scripts, users and maintenance entries and then hands the index to MenuPageController. That
 * controller's change signal leads back to rebuild, which moves the highlight.
 */
#include "sidebar/page_selector.h"

#include "command/cmd_scripts.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "firmware/upgrade_fw_controller.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "link/update_connect_info.h"
#include "maintenance/maintenance_controller.h"
#include "printers/connection_status_holder.h"
#include "printers/printer_entry.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "settings/utility_function_controller.h"
#include "shell/dialog_loading.h"
#include "shell/menu_page_controller.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"
#include "sidebar/sidebar_events.h"
#include "sidebar/visual_check_entry_setting.h"
#include "transport/report_listener.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace sidebar {

namespace {

using Shown = PageEntry::Shown;

// The index picks the flag in mainMenuSelected, is what update_mainMenuSelect receives and is
// compared with the constants below. Renumbering entries therefore means changing those constants
// too, as well as the test for 7 in QuickAccess::rebuild.
constexpr std::array<PageEntry, 8> kPageEntries{{
    {0, "sidebarUtility", true, "assets/sidebar/utility.svg", Shown::NormalMode},
    {1, "fileManagement", true, "assets/sidebar/file_management.svg", Shown::NormalMode},
    {2, "QV Script", false, "assets/sidebar/qvsvg.svg", Shown::NormalMode},
    {3, "Dashboard", true, "assets/sidebar/DashboardPage.svg", Shown::NormalMode},
    {4, "USERS", true, "assets/sidebar/userManagement.svg", Shown::NormalMode},
    {5, "maintenanceCenter", true, "assets/sidebar/maintenanceNew.svg", Shown::NormalMode},
    {6, "labelEditor", true, "assets/sidebar/labeleditor.svg", Shown::Always},
    {7, "visualVerification", true, "assets/sidebar/visualcheck.svg", Shown::WhenVisualCheckEnabled},
}};

constexpr int kScriptsEntry = 2;
constexpr int kUsersEntry = 4;
constexpr int kMaintenanceEntry = 5;
const QString kUsersMinimumVersion = QStringLiteral("1.7.0.23");
const QString kMaintenanceMinimumVersion = QStringLiteral("1.7.3.5");

// Either flag is enough to reduce the list to the entry marked Always, which is the label editor.
bool selectorOnlyLabelEditor() {
  return globals::isOldPrinter || globals::compatibilityMode;
}

// A value of a JSON map as text ("" when absent or null).
QString selectorJsonText(const nlohmann::ordered_json &map, const char *key) {
  if (!map.is_object() || !map.contains(key))
    return {};
  return jsonText(map.at(key));
}

// Tells a missing or null value from one that is present but has empty text; selectorJsonText
// alone gives "" for both.
bool selectorHasValue(const nlohmann::ordered_json &map, const char *key) {
  return map.is_object() && map.contains(key) && !map.at(key).is_null();
}

}  // namespace

const std::array<PageEntry, 8> &pageEntries() {
  return kPageEntries;
}

bool isWideWindow(int windowWidth) {
  // The breakpoint itself still counts as narrow: 1200 gives false, 1201 gives true.
  return windowWidth > 1200;
}

}  // namespace sidebar

SidebarMenuItem::SidebarMenuItem(Params params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)) {
  setCursor(Qt::PointingHandCursor);
  // The wide width of 222.5 is rounded up to 223, so the fixed size never cuts the half pixel that
  // the highlight paints.
  setFixedSize(_params.wide ? qCeil(WideWidth) : CompactWidth, Height);
}

QFont SidebarMenuItem::titleFont(const QString &title) {
  return ui_widgets::uiFontFitting(title, TitleWidth, 12, QFont::Normal, 10);
}

void SidebarMenuItem::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colour = _params.selected ? QColor(Qt::white) : QColor::fromRgba(ui_widgets::colors::iconGrey);
  if (!_params.wide) {
    ui_widgets::paintIcon(painter, _params.iconAsset, QRectF(11, 5, 18, 18), colour, false);
    return;
  }
  ui_widgets::paintIcon(painter, _params.iconAsset, QRectF(10, 5, 18, 18), colour);
  painter.setFont(titleFont(_params.title));
  painter.setPen(colour);
  const QRectF titleBox(TitleLeft, 5, TitleWidth, 18);
  // Elided with the metrics of the font just set on the painter, so setFont has to come before
  // this call.
  painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                   painter.fontMetrics().elidedText(_params.title, Qt::ElideRight, int(titleBox.width())));
  // The arrow, turned a quarter turn counter-clockwise.
  painter.save();
  // The origin moves to the arrow's centre (14 is half the row height), so the rotation turns the
  // icon in place; the target rectangle is centred on the origin for the same reason.
  painter.translate(205, 14);
  painter.rotate(-90);
  ui_widgets::paintIcon(painter, QStringLiteral("assets/sidebar/arrow.svg"), QRectF(-5, -5, 10, 10), colour);
  painter.restore();
}

void SidebarMenuItem::mouseReleaseEvent(QMouseEvent *event) {
  // A press that is dragged off the row and released outside it is dropped.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _params.onPress)
    _params.onPress(_params.index);
}

PageSelectorChecks PageSelectorChecks::defaults() {
  PageSelectorChecks checks;
  // The settings controller's answer wins when one is registered. Otherwise the series is read
  // from the globals, and a missing or non-integer value leaves the optional empty, which equals
  // neither 8 nor 9, so an unknown printer is treated as supporting the feature.
  checks.isSeries8Or9 = [] {
    if (auto *controller = settings::controller())
      return controller->isSeries8Or9;
    const std::optional<int> series =
        globals::printerSeries.is_object() && globals::printerSeries.contains("printerSeries")
            ? jsonInteger(globals::printerSeries.at("printerSeries"))
            : std::nullopt;
    return series == 8 || series == 9;
  };
  checks.updateMaintenanceData = [] { return printer_hooks::updateMaintenanceData(); };
  checks.maintenanceCounts = []() -> std::pair<int, int> {
    if (auto *maintenance = MaintenanceController::registered())
      return {int(maintenance->routineTasks().size()), int(maintenance->preventativeTasks().size())};
    // Without a registered controller both counts are zero, which onPress answers with the
    // "getFail" tip.
    return {0, 0};
  };
  return checks;
}

// Controllers that are not registered at this moment are not subscribed to later, so they have to
// exist before the selector for their changes to reach it.
PageSelector::PageSelector(QWidget *parent)
    : QWidget(parent),
      _menu(core::ServiceLocator::instance().tryFind<MenuPageController>()),
      _checks(PageSelectorChecks::defaults()) {
  auto &locator = core::ServiceLocator::instance();
  if (_menu)
    connect(_menu, &MenuPageController::changed, this, &PageSelector::rebuild);
  if (auto *printers = locator.tryFind<PrintersController>(QStringLiteral("pc")))
    connect(printers, &PrintersController::changed, this, &PageSelector::rebuild);
  if (auto *info = locator.tryFind<UpdateConnectInfo>())
    connect(info, &UpdateConnectInfo::changed, this, &PageSelector::rebuild);
  sidebar::onLanguageChange(this, [this] { rebuild(); });
  // A step of the animation only repaints the background; the rows are not rebuilt for it.
  connect(&_highlight, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  auto *column = new QVBoxLayout(this);
  // The bottom margin of 10 is counted again in the fixed height that rebuild sets; the two have
  // to stay equal.
  column->setContentsMargins(0, 0, 0, 10);
  column->setSpacing(0);
  rebuild();
}

void PageSelector::setWide(bool wide) {
  if (wide == _wide)
    return;
  _wide = wide;
  rebuild();
}

qreal PageSelector::wantedOffset() const {
  // The single remaining row sits at the top, whatever offset the controller still holds for the
  // full list.
  if (sidebar::selectorOnlyLabelEditor())
    return 0;
  return _menu ? _menu->mainIndicatorOffset : 0;
}

void PageSelector::rebuild() {
  for (SidebarMenuItem *item : _items)
    delete item;
  _items.clear();
  using Shown = sidebar::PageEntry::Shown;
  const bool onlyLabelEditor = sidebar::selectorOnlyLabelEditor();
  const bool visualCheck = sidebar::visualCheckPageEnabled();
  for (const sidebar::PageEntry &entry : sidebar::pageEntries()) {
    if (entry.shown == Shown::WhenVisualCheckEnabled && (!visualCheck || onlyLabelEditor))
      continue;
    if (entry.shown == Shown::NormalMode && onlyLabelEditor)
      continue;
    const QString title =
        entry.translated ? i18n::tr(QString::fromLatin1(entry.title)) : QString::fromLatin1(entry.title);
    // An index beyond the controller's list, or no controller at all, shows the row as unselected.
    const bool selected =
        _menu && entry.index < _menu->mainMenuSelected.size() && _menu->mainMenuSelected[entry.index];
    QPointer<PageSelector> self(this);
    auto *item = new SidebarMenuItem({.iconAsset = QString::fromLatin1(entry.icon),
                                      .title = title,
                                      .selected = selected,
                                      .index = entry.index,
                                      .onPress =
                                          [self](int i) {
                                            if (self)
                                              self->onPress(i);
                                          },
                                      .wide = _wide},
                                     this);
    layout()->addWidget(item);
    _items << item;
  }
  setFixedWidth(_wide ? qCeil(SidebarMenuItem::WideWidth) : SidebarMenuItem::CompactWidth);
  // Seven rows in normal mode give 7 * 28 + 10 = 206, eight with the visual check page give 234,
  // and the label editor alone gives 38.
  setFixedHeight(int(_items.size()) * SidebarMenuItem::Height + 10);
  const qreal offset = wantedOffset();
  // The first build puts the highlight straight at its place. Later builds start an animation only
  // when the target differs, so a rebuild for another reason, such as a printer change, does not
  // restart one that is under way.
  if (!_placed) {
    _highlight.setValue(offset);
    _placed = true;
  } else if (offset != _highlight.target()) {
    _highlight.animateTo(offset, HighlightMs, ui_widgets::easeInOutQuint());
  }
  update();
}

void PageSelector::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(0xFF3F3E3D));
  const qreal width = _wide ? SidebarMenuItem::WideWidth : SidebarMenuItem::CompactWidth;
  // The rows are child widgets and paint after their parent, so the highlight lies beneath their
  // icons and titles.
  painter.drawRoundedRect(QRectF(0, _highlight.value(), width, SidebarMenuItem::Height), 5, 5);
}

void PageSelector::showTip(const char *field) {
  shell::ShowDialogTips(shell::Tips().record(field), QStringLiteral("tips")).show();
}

// Prefers the version of the currently connected printer and turns to globals::allInfo only where
// that has no non-null value. An empty version lets the entry through, unlike the users check in
// onPress, which substitutes "0".
bool PageSelector::_isMaintenanceFirmwareTooLow() const {
  QString version;
  auto *holder =
      qobject_cast<ConnectionStatusHolder *>(core::ServiceLocator::instance().tryFind<UpdateConnectInfo>());
  if (holder && sidebar::selectorHasValue(holder->currentConnectedPrinter().json(), "appQvVersion"))
    version = sidebar::selectorJsonText(holder->currentConnectedPrinter().json(), "appQvVersion");
  else if (sidebar::selectorHasValue(globals::allInfo, "appQvVersion"))
    version = sidebar::selectorJsonText(globals::allInfo, "appQvVersion");
  version = version.trimmed();
  if (version.isEmpty()) {
    sdk_func::printConsole(QStringLiteral("maintenance entry appQvVersion is empty, skip version block"));
    return false;
  }
  const bool tooLow = UpgradeFWController::compareVersions(sidebar::kMaintenanceMinimumVersion, version) > 0;
  sdk_func::printConsole(QStringLiteral("maintenance entry appQvVersion: ") + version + ", minimum: " +
                         sidebar::kMaintenanceMinimumVersion + ", tooLow: " + (tooLow ? "true" : "false"));
  return tooLow;
}

// The selector can be destroyed while the coroutine is suspended, so self is tested after a wait
// before any member is touched again. A refused entry shows its tip and returns without changing
// the selection.
QCoro::Task<> PageSelector::onPress(int index) {
  QPointer<PageSelector> self(this);
  auto *listener = core::ServiceLocator::instance().tryFind<ReportListener>();
  if (listener && listener->qvScriptRunning) {
    shell::ShowLoadingOverlay cover(i18n::tr(QStringLiteral("terminating")));
    cover.show();
    QCoro::Task<bool> stopping = sdk_func::QvscriptClose();
    co_await std::move(stopping);
    co_await core::clock().delay(ScriptStopWaitMs);
    cover.hide();
    // Reset before the test of self, so it also happens when the selector has gone during the
    // wait.
    globals::mainMenuIndex = 0;
    if (!self)
      co_return;
  }
  // A copy in the coroutine frame keeps the callables alive across the waits, even if setChecks
  // replaces them or the selector is destroyed.
  const PageSelectorChecks checks = _checks;
  if (index == sidebar::kScriptsEntry) {
    if (checks.isSeries8Or9()) {
      showTip("notSupportOption");
      co_return;
    }
    // Both conditions are needed: type 1, which PrinterSelector::openMenu treats as Ethernet, says
    // nothing about whether the connection is up.
    if (globals::connectType != 1 || !globals::isConnected) {
      showTip("onlySupportNetwork");
      co_return;
    }
  } else if (index == sidebar::kUsersEntry) {
    if (!globals::isConnected) {
      showTip("connectFail");
      co_return;
    }
    if (checks.isSeries8Or9()) {
      showTip("notSupportOption");
      co_return;
    }
    QString version = sidebar::selectorJsonText(globals::allInfo, "appQvVersion");
    if (!sidebar::selectorHasValue(globals::allInfo, "appQvVersion"))
      version = QStringLiteral("0");
    if (UpgradeFWController::compareVersions(sidebar::kUsersMinimumVersion, version) > 0) {
      showTip("usersControlSupport");
      co_return;
    }
  } else if (index == sidebar::kMaintenanceEntry) {
    if (!globals::isConnected) {
      showTip("connectFail");
      co_return;
    }
    // Taken before the refresh below, so the decision rests on what was known at the press, while
    // the log line prints the values held after it.
    const bool knowsDayIntervals =
        sidebar::selectorHasValue(globals::allProperty, "intervalDateSwitch") &&
        sidebar::selectorHasValue(globals::allProperty, "openIntervalDateSwitchTime");
    QCoro::Task<bool> reading = checks.updateMaintenanceData();
    // The boolean result is not used; the task counts read next decide whether there is enough
    // data.
    co_await std::move(reading);
    if (!self)
      co_return;
    const auto [routine, preventative] = checks.maintenanceCounts();
    sdk_func::printConsole(QStringLiteral("maintenance entry data: routine=") + QString::number(routine) +
                           " preventative=" + QString::number(preventative) + " intervalDateSwitch=" +
                           sidebar::selectorJsonText(globals::allProperty, "intervalDateSwitch") +
                           " openIntervalDateSwitchTime=" +
                           sidebar::selectorJsonText(globals::allProperty, "openIntervalDateSwitchTime"));
    // Tested before the counts, so firmware that is too old gets its own tip even when the data is
    // missing as well.
    if (_isMaintenanceFirmwareTooLow()) {
      showTip("firmwareLowerTips");
      co_return;
    }
    // One empty list is enough to refuse: 3 routine and 0 preventative tasks give the tip.
    if (routine == 0 || preventative == 0 || !knowsDayIntervals) {
      showTip("getFail");
      co_return;
    }
  }
  // Entries without a check of their own arrive here directly. The pointer is guarded, so a
  // controller destroyed during a wait reads as null.
  if (!_menu)
    co_return;
  QCoro::Task<> selecting = _menu->update_mainMenuSelect(index);
  co_await std::move(selecting);
}
