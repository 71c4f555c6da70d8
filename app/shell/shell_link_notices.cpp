/*
 * Puts the link layer's notices on the shell's screens. Notification cards go to the registered
 * notification centre, and the firmware window and printer details go to openers installed from
 * outside; when the target is absent, the call falls through to BasicLinkNotices. Tips and the
 * reconnect dialog share the slot of ShowDialogTips, so one replaces the other, while the takeover
 * prompt has its own slot. Loading covers are tracked by the id that showLoading returns and stay
 * in the map until hideLoading gets that id.
 */
#include "shell/shell_link_notices.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "shell/dialog_loading.h"
#include "shell/dialog_tips.h"
#include "shell/lower_dialog_tips.h"
#include "shell/notification_controller.h"
#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"

#include <stdexcept>

namespace {

// Looked up on every call and null while no controller is registered, so a centre registered later
// is picked up without any rewiring.
NotificationController *notificationCentre() {
  return core::ServiceLocator::instance().tryFind<NotificationController>();
}

// A record that is not an object becomes an empty one. Without an action, onpressed stays unset
// rather than wrapping an empty function, which would throw when called.
NotificationRecord toRecord(const nlohmann::ordered_json &record, LinkNoticeHooks::Action onPressed) {
  NotificationRecord out;
  out.data = record.is_object() ? record : nlohmann::ordered_json::object();
  if (onPressed) {
    out.onpressed = [onPressed]() -> QCoro::Task<> {
      onPressed();
      co_return;
    };
  }
  return out;
}

// The catalogue's record for a message key, with the caller's code; a key the
// catalogue lacks becomes a failure tip with its translated text.
shell::TipRecord tipFor(const QString &code, const QString &key) {
  shell::TipRecord record;
  try {
    const shell::Tips catalogue;
    record = catalogue.record(key.toLatin1().constData());
  } catch (const std::out_of_range &) {
    record = shell::Tips::customTips(code, false, i18n::tr(key));
  }
  // Set after both branches, so the caller's code also replaces the one a catalogue record brings.
  record["code"] = code.toStdString();
  return record;
}

// The dialog shown, or null.
QWidget *showSafely(shell::ShowDialogTips dialog, const char *what) {
  try {
    return dialog.showDialog();
  } catch (const std::exception &e) {
    // A record that showDialog refuses ends as a warning and a null result; the exception does not
    // reach the code that raised the notice.
    sdk_func::warning(QStringLiteral("[notices] %1 not shown: %2").arg(QLatin1String(what), e.what()));
  }
  return nullptr;
}

}  // namespace

ShellLinkNotices::ShellLinkNotices() = default;
ShellLinkNotices::~ShellLinkNotices() = default;

void ShellLinkNotices::showNotificationOverlay(const nlohmann::ordered_json &record, Action onPressed) {
  if (NotificationController *centre = notificationCentre()) {
    centre->showNotificationOverlay(toRecord(record, std::move(onPressed)));
    return;
  }
  // onPressed is still whole here, as it is moved from only in the branch that returns.
  BasicLinkNotices::showNotificationOverlay(record, std::move(onPressed));
}

void ShellLinkNotices::insertNewNotification(const nlohmann::ordered_json &record, const QDateTime &time,
                                             Action onPressed) {
  if (NotificationController *centre = notificationCentre()) {
    centre->insertNewNotification(toRecord(record, std::move(onPressed)), time);
    return;
  }
  BasicLinkNotices::insertNewNotification(record, time, std::move(onPressed));
}

QCoro::Task<> ShellLinkNotices::removeNotificationsByIP(QString ip) {
  if (NotificationController *centre = notificationCentre()) {
    centre->removeNotificationsByIP(ip);
  }
  // Runs with or without a centre, because records inserted while none was registered went to the
  // base class.
  QCoro::Task<> basic = BasicLinkNotices::removeNotificationsByIP(ip);
  co_await std::move(basic);
}

void ShellLinkNotices::showTip(const QString &code, const QString &key) {
  showSafely(shell::ShowDialogTips(tipFor(code, key), QStringLiteral("tips")), "tip");
}

void ShellLinkNotices::showReconnectDialog(const QString &code, const QString &text, Action onConfirm,
                                           Action onCancel) {
  _reconnect = showSafely(
      shell::ShowDialogTips(shell::Tips::customTips(code, false, text), QStringLiteral("dlgWithReconnect"),
                            std::move(onConfirm), std::move(onCancel)),
      "reconnect dialog");
}

void ShellLinkNotices::hideReconnectDialog() {
  shell::OverlayControllers &slot = shell::ShowDialogTips::overlayControllers();
  // The slot is shared, so it is closed only while the reconnect dialog is still its entry; a tip
  // that has since replaced it stays up. The QPointer turns null by itself once the dialog is
  // destroyed.
  if (_reconnect && slot.shown() && slot.entry() == _reconnect) {
    slot.hideOverlay();
  }
  _reconnect.clear();
}

bool ShellLinkNotices::isTipDialogShown() const {
  // True for any dialog in the shared slot, the reconnect dialog included, but not for the
  // takeover prompt.
  return shell::ShowDialogTips::overlayControllers().shown();
}

void ShellLinkNotices::showTakeoverPrompt(const QString &message, const QString &code, Action onConfirm,
                                          Action onCancel) {
  // The old prompt is hidden before its slot is replaced. The new slot must exist before the
  // dialog, which is built with a reference to it. DialogTipsWithCancel takes the cancel action
  // before the confirm action.
  hideTakeoverPrompt();
  _takeover = std::make_unique<shell::OverlayControllers>();
  auto dialog = std::make_unique<shell::DialogTipsWithCancel>(*_takeover, message, false, code,
                                                              std::move(onCancel), std::move(onConfirm));
  _takeover->showOverlay(std::move(dialog));
}

void ShellLinkNotices::hideTakeoverPrompt() {
  if (_takeover) {
    _takeover->hideOverlay();
  }
}

bool ShellLinkNotices::isTakeoverPromptShown() const {
  return _takeover && _takeover->shown();
}

int ShellLinkNotices::showLoading(const QString &text, bool closeOnClick) {
  // Ids start at 1 and are not reused: after covers 1 and 2, hiding 1 makes the next one 3.
  const int id = _nextLoading++;
  _loading[id] = std::make_unique<shell::ShowLoadingOverlay>(text, closeOnClick);
  return id;
}

void ShellLinkNotices::hideLoading(int id) {
  auto it = _loading.find(id);
  // An unknown id, or one already hidden, is ignored, so hiding twice does no harm.
  if (it == _loading.end()) {
    return;
  }
  it->second->hide();
  _loading.erase(it);
}

bool ShellLinkNotices::isLoadingShown(int id) const {
  auto it = _loading.find(id);
  // Being in the map is not enough, since a cover that has gone from the screen keeps its entry
  // until hideLoading.
  return it != _loading.end() && !it->second->hidden() && it->second->overlayControllers().shown();
}

void ShellLinkNotices::showLowerNotice(const QString &text, bool success) {
  // One bottom notice at a time: the previous panel is dismissed before its pointer is replaced.
  if (_lower) {
    _lower->dismiss();
  }
  _lower = std::make_shared<shell::LowerDialogTips>(text);
  _lower->showLoading();
  // The panel keeps itself alive until its result has been shown and closed.
  [](std::shared_ptr<shell::LowerDialogTips> panel, bool ok) -> QCoro::Task<> {
    QCoro::Task<> done = panel->operationDone(ok);
    co_await std::move(done);
  }(_lower, success);
}

namespace {
LinkNoticeHooks::Action &firmwareWindowOpener() {
  static LinkNoticeHooks::Action opener;
  return opener;
}
}  // namespace

void ShellLinkNotices::setFirmwareWindowOpener(Action opener) {
  firmwareWindowOpener() = std::move(opener);
}

void ShellLinkNotices::showFirmwareUpdateWindow() {
  // An empty opener tests false, so installing an empty one brings back the base class's handling.
  // The opener is static and serves every instance.
  if (const Action &open = firmwareWindowOpener()) {
    open();
    return;
  }
  BasicLinkNotices::showFirmwareUpdateWindow();
}

namespace {
ShellLinkNotices::EntryAction &printerDetailsOpener() {
  static ShellLinkNotices::EntryAction opener;
  return opener;
}
}  // namespace

void ShellLinkNotices::setPrinterDetailsOpener(EntryAction opener) {
  printerDetailsOpener() = std::move(opener);
}

void ShellLinkNotices::showPrinterDetails(const nlohmann::ordered_json &entry) {
  if (const EntryAction &open = printerDetailsOpener()) {
    open(entry);
    return;
  }
  BasicLinkNotices::showPrinterDetails(entry);
}
