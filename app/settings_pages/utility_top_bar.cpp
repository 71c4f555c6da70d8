/*
 * Runs the settings top bar: it shows which settings set is open, enables the buttons that make
 * sense and carries out retrieving and sending. The controller's notifications lead to refresh(),
 * which takes one snapshot through inputs(), turns it into flags with topbarEnables() and gives
 * the buttons new labels, callbacks and states. A send goes from sendToPrinterBtn(), which logs
 * in, merges an import and checks the pending settings, to sendToPrinter(), which shows the panel
 * and the outcome. The pending edits in globals::setProperty and the read-backs in
 * globals::allProperty are shared state, so the order of these steps matters.
 */
#include "settings_pages/utility_top_bar.h"

#include "settings_pages/coalesced_rebuild.h"
#include "settings_pages/page_sources.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printers/printer_page_hooks.h"
#include "settings/hotspot_password_rule.h"
#include "settings/ipv4_address_rules.h"
#include "settings/settings_ui_hooks.h"
#include "settings/utility_function_controller.h"
#include "shell/lower_dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/drag_scroll.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/function_icon.h"
#include "shell/widgets/topbar_text.h"

#include <QHBoxLayout>
#include <QScrollArea>

#include <nlohmann/json.hpp>

namespace settings_pages {

namespace {

QString topbarText(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// The panel of one operation lives until it has shown its result and gone.
QCoro::Task<> finishPanel(std::shared_ptr<shell::LowerDialogTips> panel, bool success) {
  // panel is taken by value, so the coroutine keeps a share of it while the result is showing,
  // after the caller has let go of its own.
  co_await panel->operationDone(success);
}

// Returns false and leaves value untouched when the key is missing or holds anything but a
// boolean; the string "true" does not count.
bool pendingFlag(const nlohmann::ordered_json &pending, const char *key, bool &value) {
  const auto it = pending.find(key);
  if (it == pending.end() || !it->is_boolean()) {
    return false;
  }
  value = it->get<bool>();
  return true;
}

QString pendingText(const nlohmann::ordered_json &pending, const char *key) {
  const auto it = pending.find(key);
  if (it == pending.end() || it->is_null()) {
    return {};
  }
  // dump() would put quotes around a string, so strings are taken as they are and only other types
  // become JSON text: the number 12 gives "12".
  return it->is_string() ? QString::fromStdString(it->get<std::string>())
                         : QString::fromStdString(it->dump());
}

}  // namespace

std::optional<QString> staticAddressWarning(const nlohmann::ordered_json &pending, const QString &leadText) {
  bool ipv4Dhcp = false;
  bool ipv6Dhcp = false;
  // Both switches must be present as booleans, because without them it is unknown whether an
  // address is static. Callers can rely on that once they get a text.
  if (!pending.is_object() || !pendingFlag(pending, "isIpv4Dhcp", ipv4Dhcp) ||
      !pendingFlag(pending, "isIpv6Dhcp", ipv6Dhcp) || (ipv4Dhcp && ipv6Dhcp)) {
    return std::nullopt;
  }
  QString message = leadText + QStringLiteral("\r\n");
  // With IPv4 static and IPv6 on DHCP the text is the lead, a line break, the IPV4 part and
  // another line break. A missing address leaves the bare "IPV4:" label.
  if (!ipv4Dhcp) {
    message += QStringLiteral("IPV4:") + pendingText(pending, "ipv4Addr") + QStringLiteral("\r\n");
  }
  if (!ipv6Dhcp) {
    message += QStringLiteral("IPV6:") + pendingText(pending, "ipv6Addr");
  }
  return message;
}

// Works on globals::setProperty as it stands, so an import has to be merged into it beforehand.
// The first check that fails ends the run, so at most one of the tips below is shown.
bool passPendingSendChecks(settings::UtilityFunctionController &controller, bool imported) {
  if (!controller.passHotspotPasswordGate()) {
    return false;
  }
  if (hotspot_password_rule::pendingHotspotIpInvalid(globals::setProperty, globals::allProperty, imported)) {
    settingsUi().showTip(QStringLiteral("0x0034"), false, hotspot_password_rule::hotspotIpGateMessage());
    return false;
  }
  // A static address that is incomplete or a broken mask or gateway can leave the
  // printer unreachable: refuse it before anything is sent.
  if (const auto problem =
          ipv4_address_rules::pendingIpv4Problem(globals::setProperty, globals::allProperty)) {
    settingsUi().showTip(QString::fromLatin1(problem->tipCode), false, topbarText(problem->textKey));
    return false;
  }
  if (imported) {
    // Comes after the checks, so a refused send leaves this read-back in place.
    globals::allProperty.erase("rfidReadContinuousTime");
  }
  return true;
}

// Depends on its argument alone. Offline with an import pending, send and retrieve are off but
// batchSend is on, since it ignores the connection; _runBatchSettingsSend() tests that itself.
// While a batch is sending, these three are all off.
TopbarEnables topbarEnables(const TopbarInputs &in) {
  const bool somethingToSend = in.changedSectionCount >= 1 || in.importPending;
  // The icon group enables its icons by the same rule (FunctionIcons::refresh).
  const ui_widgets::FunctionIconEnables icons =
      ui_widgets::functionIconEnables(in.batchSending, in.changedSectionCount);
  return {.discard = icons.discard,
          .import = icons.import,
          .exportAll = icons.exportAll,
          .exportCurrent = icons.exportCurrent,
          .retrieve = in.connected && !in.batchSending,
          .send = somethingToSend && in.connected && !in.batchSending,
          .batchSend = somethingToSend && !in.batchSending};
}

Topbar::Topbar(QWidget *parent)
    : QWidget(parent), _c(settingsController()), _source(std::make_unique<ControllerFunctionSource>(_c)) {
  setFixedHeight(Height);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(20, 0, 20, 0);
  layout->setSpacing(12);
  _title = new ui_widgets::TopbarText({}, this);
  layout->addWidget(_title, 0, Qt::AlignVCenter);

  auto *scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setWidgetResizable(true);
  auto *row = new QWidget;
  row->setAutoFillBackground(false);
  auto *rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->setSpacing(ui_widgets::FunctionButtonBase::Gap);
  // The resizable scroll area stretches the row to the viewport, and this leading stretch then
  // pushes the buttons to the right. When the bar is too narrow for them, the row scrolls instead.
  rowLayout->addStretch(1);
  _icons = new ui_widgets::FunctionIcons(*_source,
                                         {.deleteText = topbarText("DEF_LANG_DELETE"),
                                          .importText = topbarText("DEF_LANG_IMPORT"),
                                          .exportText = topbarText("DEF_LANG_EXPORT"),
                                          .exportCurrentText = topbarText("DEF_LANG_EXPORT_CURRENT")},
                                         row);
  rowLayout->addWidget(_icons, 0, Qt::AlignVCenter);
  _retrieve = new ui_widgets::ExtendedFunctionBtn({}, row);
  _send = new ui_widgets::ExtendedFunctionBtn({}, row);
  _batch = new ui_widgets::ExtendedFunctionBtn({}, row);
  for (QWidget *button :
       {static_cast<QWidget *>(_retrieve), static_cast<QWidget *>(_send), static_cast<QWidget *>(_batch)}) {
    rowLayout->addWidget(button, 0, Qt::AlignVCenter);
  }
  scroll->setWidget(row);
  ui_widgets::DragScroll::attach(scroll);
  scroll->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  // Has to follow setWidget(), which switches the widget's background filling on again.
  row->setAutoFillBackground(false);
  layout->addWidget(scroll, 1);

  _rebuild = new CoalescedRebuild(this, [this] { refresh(); });
  connect(&_c, &::UtilityFunctionController::changed, _rebuild, &CoalescedRebuild::request);
  // The title and the three buttons were created with empty parameters; this first call fills them
  // without waiting for a notification.
  refresh();
}

// Defined here because destroying _source needs the complete ControllerFunctionSource, which the
// header only declares.
Topbar::~Topbar() = default;

// The connection state comes from globals and the rest from the controller, so a changed
// connection shows on the buttons at the next refresh().
TopbarInputs Topbar::inputs() const {
  return {.changedSectionCount = _c.changedSectionCount,
          .importPending = _c.isImportPending(),
          .connected = globals::isConnected,
          .batchSending = _c.isBatchSending};
}

void Topbar::refresh() {
  const TopbarInputs in = inputs();
  const TopbarEnables enabled = topbarEnables(in);
  // A pending import shows its file name. Otherwise the subtitle counts the changed sections, so
  // three of them give "3 " followed by the translated words.
  if (in.importPending) {
    _title->setParams({.title = topbarText("importSettings"), .subtitle = _c.importFileName});
  } else {
    // The values shown are no printer's: the title says this one could not be read.
    _title->setParams({.title = topbarText(_c.isPrinterUnread() ? "printerUnread" : "untitledSettings"),
                       .subtitle = QString::number(in.changedSectionCount) + QLatin1Char(' ') +
                                   topbarText("settingsModified")});
  }
  _icons->refresh();
  // The callbacks hold a guarded pointer instead of this, so a press that arrives after the bar is
  // gone does nothing.
  QPointer<Topbar> self(this);
  _retrieve->setParams({.base = {.iconPadding = QMarginsF(8, 0, 0, 0),
                                 .label = topbarText("retrieveFromPrinter"),
                                 .iconAsset = QStringLiteral("assets/pages/topbar/retrieve.svg"),
                                 .onPressed = [self]() -> QCoro::Task<void> {
                                   if (self) {
                                     co_await self->retrieveFromPrinterBtn();
                                   }
                                 },
                                 .active = enabled.retrieve}});
  _send->setParams({.base = {.iconPadding = QMarginsF(8, 0, 0, 0),
                             .label = topbarText("sendToPrinter"),
                             .iconAsset = QStringLiteral("assets/pages/topbar/send.svg"),
                             .onPressed = [self]() -> QCoro::Task<void> {
                               if (self) {
                                 co_await self->sendToPrinterBtn();
                               }
                             },
                             .active = enabled.send}});
  _batch->setParams({.base = {.iconPadding = QMarginsF(8, 0, 0, 0),
                              .label = topbarText("batchSend"),
                              .iconAsset = QStringLiteral("assets/pages/qv_script/bulkSend.svg"),
                              .onPressed = [self]() -> QCoro::Task<void> {
                                if (self) {
                                  self->batchSendBtn();
                                }
                                // batchSendBtn() is an ordinary function; the co_return only makes
                                // this lambda the coroutine that onPressed expects.
                                co_return;
                              },
                              .active = enabled.batchSend}});
}

QCoro::Task<> Topbar::retrieveFromPrinterBtn(bool showPanel) {
  if (!globals::isConnected) {
    settingsUi().showTip(QStringLiteral("0x001"), false, topbarText("connectFail"));
    co_return;
  }
  // The bar can be destroyed while the printer answers. After the co_await the code uses only
  // locals and tests self before touching the bar.
  QPointer<Topbar> self(this);
  std::shared_ptr<shell::LowerDialogTips> panel;
  if (showPanel) {
    panel = std::make_shared<shell::LowerDialogTips>(topbarText("RetrievingFromPrinter"));
    panel->showLoading();
  }
  QPointer<settings::UtilityFunctionController> controller(&_c);
  const bool ok = co_await controller->retrieveFromPrinter();
  if (panel) {
    // A failure says so in words: the pages still show what they showed before.
    if (!ok) {
      // Set before finishPanel() starts, so the panel already has these words when it is told of
      // the failure.
      panel->message = topbarText("retrieveFail");
    }
    // A QCoro task starts at once and runs on after its Task object is gone, so the panel finishes
    // by itself and the button is not held up by it.
    QCoro::Task<> finishing = finishPanel(panel, ok);
    Q_UNUSED(finishing);
  }
  // Started only after a successful read and not awaited; its result is not used.
  if (ok) {
    QCoro::Task<bool> loading = printer_hooks::getSigDBData();
    Q_UNUSED(loading);
  }
  if (self) {
    self->refresh();
  }
}

QCoro::Task<bool> Topbar::sendToPrinterBtn(bool, bool, bool readBack, bool warning) {
  if (!globals::isConnected) {
    settingsUi().showTip(QStringLiteral("0x001"), false, topbarText("connectFail"));
    co_return false;
  }
  QPointer<Topbar> self(this);
  QPointer<settings::UtilityFunctionController> controller(&_c);
  // The pending settings are read only after the login returns, so edits made in the meantime are
  // included. The controller may have gone by then, hence the second test.
  const bool loggedIn = co_await settingsUi().showAdminLogin();
  if (!loggedIn || !controller) {
    co_return false;
  }
  const bool imported = controller->isImportPending();
  if (imported) {
    // The import's payload, with the user's edits, becomes the pending set. This must come before
    // the emptiness test below, or an import without any edits would look like nothing to send.
    globals::setProperty =
        utility_function_controller::importPayloadWithEdits(globals::allProperty, globals::setProperty);
  }
  if (!globals::setProperty.is_object() || globals::setProperty.empty()) {
    co_return false;
  }
  if (!passPendingSendChecks(*controller, imported)) {
    co_return false;
  }
  const std::optional<QString> staticWarning =
      imported && warning ? staticAddressWarning(globals::setProperty, topbarText("staticIPTips"))
                          : std::nullopt;
  // An import that needs no warning skips the else branch as well and goes on to the ordinary send
  // at the end, even when the IP settings were edited.
  if (imported && warning) {
    if (staticWarning) {
      // staticAddressWarning() gave a text, so both switches exist as booleans and the false
      // defaults are not used. The values are copied because the callbacks run later, from the
      // dialog.
      const bool ipv4Dhcp = globals::setProperty.value("isIpv4Dhcp", false);
      const bool ipv6Dhcp = globals::setProperty.value("isIpv6Dhcp", false);
      auto send = [self, readBack] {
        if (self) {
          QCoro::Task<> sending = self->sendToPrinter(readBack);
          Q_UNUSED(sending);
        }
      };
      // Sends everything except the static addresses. With IPv4 static and IPv6 on DHCP, ipv4Addr
      // is removed from the pending settings and the read-backs, while ipv6Addr and both switches
      // stay.
      auto withoutStaticAddresses = [send, ipv4Dhcp, ipv6Dhcp] {
        if (!ipv4Dhcp) {
          globals::setProperty.erase("ipv4Addr");
          globals::allProperty.erase("ipv4Addr");
        }
        if (!ipv6Dhcp) {
          globals::setProperty.erase("ipv6Addr");
          globals::allProperty.erase("ipv6Addr");
        }
        send();
      };
      shell::ShowDialogTips(shell::Tips::customTips(QStringLiteral("0x001"), false, *staticWarning),
                            QStringLiteral("staticIP"), send, withoutStaticAddresses)
          .show();
      // The function ends here without learning the answer: true means that the question was put,
      // and the dialog's callbacks do the sending.
      co_return true;
    }
  } else if (globals::connectType == 1 && controller->ipSettingsEdited) {
    // The printer drops the link when its address changes; the status listener
    // reconnects it.
    QCoro::Task<bool> sending = controller->sendAllSettingsWithHotspotGate();
    Q_UNUSED(sending);
    settingsUi().showReconnectCover();
    co_return true;
  }
  // The send runs on by itself, so the true below says that it was started, not that it succeeded.
  if (self) {
    QCoro::Task<> sending = self->sendToPrinter(readBack);
    Q_UNUSED(sending);
  }
  co_return true;
}

QCoro::Task<> Topbar::sendToPrinter(bool readBack) {
  QPointer<Topbar> self(this);
  QPointer<settings::UtilityFunctionController> controller(&_c);
  auto panel = std::make_shared<shell::LowerDialogTips>(topbarText("UpdatingConfiguration"));
  panel->showLoading();
  using Outcome = settings::UtilityFunctionController::SendOutcome;
  const Outcome outcome = co_await controller->sendToPrinterChecked(readBack);
  // Sent but not checked is not a success: the words say which half failed.
  if (outcome == Outcome::sentUnchecked) {
    panel->message = topbarText("sendVerifyFail");
  }
  // Only sentAndChecked counts as success. Outcomes other than that and sentUnchecked finish as
  // failures with the panel's first message unchanged.
  QCoro::Task<> finishing = finishPanel(panel, outcome == Outcome::sentAndChecked);
  Q_UNUSED(finishing);
  if (self) {
    self->refresh();
  }
}

}  // namespace settings_pages
