// The bar's actions that change the camera printer: the administrator gate, the light
// calibration ("#VISUALJ") and the configuration update ("#VISUALU") that five quick
// taps on the title start.
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "shell/lower_dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "transport/raw_command_client.h"
#include "visual_check_pages/top_bar_prompts.h"
#include "visual_check_pages/visual_check_top_bar_state.h"

#include <memory>
#include <stdexcept>

namespace visual_check {

namespace {

// The configuration update's running message: this literal in every language.
const QString kUpdateConfigOperation = QStringLiteral("更新配置");

void showConnectFailTip() {
  shell::ShowDialogTips(shell::Tips().connectFail(), QStringLiteral("tips")).show();
}

shell::TipRecord questionRecord(const QString &key) {
  return shell::TipRecord{{"showMessage", i18n::tr(key).toStdString()}, {"iconType", true}, {"code", "0x00"}};
}

}  // namespace

// Returns true only when the login gate does. Without a connection the connection tip is shown and
// no login is asked for; a refused login returns false without a tip from here.
QCoro::Task<bool> TopbarState::_checkLoginAndShowDialog() {
  if (!globals::isConnected) {
    showConnectFailTip();
    co_return false;
  }
  try {
    auto *gate = core::ServiceLocator::instance().tryFind<AdminLoginGate>();
    if (!gate)
      throw std::runtime_error("no administrator login registered");
    co_return co_await gate->showAdminLogin();
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("登录验证失败: ") + QString::fromUtf8(e.what()));
  }
  // Reached only after an exception, which includes a gate that is not registered, because the try
  // block otherwise returns.
  showLoginErrorTip();
  co_return false;
}

// Does nothing while another operation is marked as running. The failure and the error text share
// one key here, so a refused send and an exception read the same to the operator.
QCoro::Task<> TopbarState::_handleLightCalibration() {
  if (_isOperating)
    co_return;
  // Awaited as a named task (GCC 12 destroys temporaries inside co_await twice).
  QCoro::Task<> calibrating =
      _runVisualRawCommand({.command = QByteArrayLiteral("#VISUALJ"),
                            .confirmKey = QStringLiteral("visualCheckLightCalibrationConfirm"),
                            .operation = i18n::tr(QStringLiteral("visualCheckLightCalibration")),
                            .runningKey = QStringLiteral("visualCheckCalibratingLight"),
                            .successKey = QStringLiteral("visualCheckLightCalibrationSucceeded"),
                            .failureKey = QStringLiteral("visualCheckLightCalibrationFailed"),
                            .errorKey = QStringLiteral("visualCheckLightCalibrationFailed"),
                            .errorLine = QStringLiteral("视觉光源校准失败: ")});
  co_await calibrating;
}

// The gap is measured from the previous tap, not from the first: taps at 0, 1.5 and 3 s belong to
// one series, while a next tap at 5.5 s starts over with a count of 1. A gap of exactly the limit
// still continues the series.
void TopbarState::_handleVisionOsrClick() {
  const QDateTime now = core::clock().now();
  // Only a pause of more than 2 s starts a new series.
  if (_lastTitleClickTime && _lastTitleClickTime->msecsTo(now) > TitleTapSeriesGapMs)
    _titleClickCount = 0;
  _lastTitleClickTime = now;
  ++_titleClickCount;
  _debug(QStringLiteral("Vision OSR 点击次数: ") + QString::number(_titleClickCount));
  if (_titleClickCount >= TitleTapsToUpdate) {
    // Reset before the update starts, so that the next tap begins a new series and does not
    // trigger a second update at once.
    _titleClickCount = 0;
    _triggerUpdateConfiguration();  // not awaited
  }
}

QCoro::Task<> TopbarState::_triggerUpdateConfiguration() {
  if (!globals::isConnected) {
    showConnectFailTip();
    co_return;
  }
  QCoro::Task<> updating =
      _runVisualRawCommand({.command = QByteArrayLiteral("#VISUALU"),
                            .confirmKey = QStringLiteral("visualCheckUpdateConfigConfirm"),
                            .operation = kUpdateConfigOperation,
                            .runningKey = QStringLiteral("visualCheckUpdatingConfig"),
                            .successKey = QStringLiteral("visualCheckConfigUpdated"),
                            .failureKey = QStringLiteral("visualCheckConfigUpdateFailed"),
                            .errorKey = QStringLiteral("visualCheckConfigUpdateError"),
                            .errorLine = QStringLiteral("更新配置失败: ")});
  co_await updating;
}

// Runs login, confirmation and sending in that order, and a no at either of the first two ends it
// before any state is changed. The bar may be closed during each wait, so the guard is tested
// before members are touched again; the step is held by value for the same reason.
QCoro::Task<> TopbarState::_runVisualRawCommand(VisualRawCommand step) {
  const QPointer<TopbarState> self(this);
  const bool passed = co_await _checkLoginAndShowDialog();
  if (!passed || !self)
    co_return;
  QCoro::Task<bool> asking = askTipConfirmation(questionRecord(step.confirmKey));
  const bool confirmed = co_await asking;
  if (!confirmed || !self)
    co_return;
  // Marks the bar busy only once the operator has confirmed. Exceptions from the send are caught
  // below, so the reset at the end is reached after success and failure alike.
  _setOperationState(true, step.operation);
  auto notice = std::make_shared<shell::LowerDialogTips>(i18n::tr(step.runningKey));
  notice->showLoading();
  bool sent = false;
  try {
    // The printer's answer is not read: success means the bytes went out.
    SendCommandData client;
    sent = co_await client.sendCommand(step.command);
    // A send that returns false shows the failure text, one that throws shows the error text; the
    // configuration update words the two differently.
    notice->message = i18n::tr(sent ? step.successKey : step.failureKey);
  } catch (const std::exception &e) {
    sdk_func::info(step.errorLine + QString::fromUtf8(e.what()));
    sent = false;
    notice->message = i18n::tr(step.errorKey);
  }
  // The notice does not depend on the bar, so it is finished even if the bar was closed during the
  // send; only the bar's own state needs the guard.
  finishNotice(std::move(notice), sent);
  if (self)
    _setOperationState(false);
}

}  // namespace visual_check
