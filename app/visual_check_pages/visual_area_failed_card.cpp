// The image area's failed-inspection card: raised for the printer's visual pause
// (error 33072) or a decision the controller queued, and each decision turned into a
// printer control command.
#include "command/send_and_await.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/json_func.h"
#include "shell/popup_keep_clear.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "transport/report_listener.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/visual_area.h"
#include "visual_check_pages/visual_check_failed_dialog.h"

#include <QPointer>

#include <nlohmann/json.hpp>

namespace {

// The control keys that are expected to end the visual pause. For these, an unacknowledged command
// sent during a pause is judged by the printer's status and not by its reply; see
// _sendControlCommand.
bool releasesPause(const QString &key) {
  return key == QLatin1String("printerPrintNext") || key == QLatin1String("printerCancel") ||
         key == QLatin1String("printerReprint");
}

void showSendFailTip() {
  shell::ShowDialogTips(
      shell::Tips::customTips(QStringLiteral("0x027"), false, i18n::tr(QStringLiteral("sendFailTips"))),
      QStringLiteral("tips"))
      .show();
}

// A task that is already finished, so a card button pressed after the area has gone still has
// something valid to return to its caller.
QCoro::Task<> noFailedCardDecision() {
  co_return;
}

QString codeText(const std::optional<int> &code) {
  return code ? QString::number(*code) : QStringLiteral("null");
}

}  // namespace

// Accepts the code as an integer or as a string holding one: 33072 and " 33072 " both give 33072,
// while "", "abc", another JSON type or a missing listener give none. None never equals
// VisualPauseCode, so the callers treat an unreadable code as not paused.
std::optional<int> PictureArea1::_currentPrinterErrorCode() const {
  const ReportListener *listener = core::ServiceLocator::instance().tryFind<ReportListener>();
  if (!listener)
    return std::nullopt;
  const auto it = listener->statusDetails.find("errorCode");
  if (it == listener->statusDetails.end())
    return std::nullopt;
  if (it->is_number_integer())
    return int(it->get<qint64>());
  if (it->is_string()) {
    bool ok = false;
    const int code = QString::fromStdString(it->get<std::string>()).trimmed().toInt(&ok);
    if (ok)
      return code;
  }
  return std::nullopt;
}

QString PictureArea1::_printerStateSnapshot() const {
  return QStringLiteral("errorCode=") + codeText(_currentPrinterErrorCode()) +
         QStringLiteral("(33072=视觉暂停), connected=") +
         (globals::isConnected ? QStringLiteral("true") : QStringLiteral("false"));
}

// Runs at each notification, so it must be repeatable: the fields decide whether anything changes,
// and _showFailedCard at the end brings the widget in line with them. The pause is handled before
// the queued decision, so when both arrive together the pause card takes the place and the
// decision finds _failedDialogVisible already set.
void PictureArea1::_updateFailedCard() {
  const std::optional<int> code = _currentPrinterErrorCode();
  const bool paused = code == VisualPauseCode;
  const bool liveUsb = globals::isConnected && globals::connectType == 0;
  // A live connection of type 0 only prevents a pause card from being raised here; a card already
  // up is not lowered by it. The dismissed flag keeps the card down between the operator's choice
  // and the end of the pause, when the status still reads 33072.
  if (paused && !_failedDialogVisible && !_failedDialogDismissed && !liveUsb) {
    _failedDialogVisible = true;
    _manualDecisionMode = false;
    _manualDecisionReasonKey.reset();
    _manualDecisionGoldenFeatures.clear();
    _failedDialogCode = VisualPauseCode;
    _failedDialogLogIndex = _controller ? std::optional<int>(_controller->currentLogIndex) : std::nullopt;
    // The card shows over this label's frame: loaded right after this rebuild.
    if (_controller) {
      // The queued call runs after this function has returned, when the controller may already be
      // destroyed, hence the guarded pointer.
      const QPointer<VisualCheckController> controller(_controller);
      QMetaObject::invokeMethod(
          this,
          [controller] {
            if (controller)
              controller->ensureCurrentFrameLoaded();
          },
          Qt::QueuedConnection);
    }
  }
  // The end of the pause rearms the card, so the next 33072 raises it again.
  if (!paused)
    _failedDialogDismissed = false;
  // A manual decision does not depend on the printer's status, so its card stays up when the pause
  // ends; only a pause card goes down with it.
  if (!paused && _failedDialogVisible && !_manualDecisionMode) {
    _failedDialogVisible = false;
    _failedDialogLogIndex.reset();
  }
  if (_controller && _controller->manualDecisionSeq != _lastManualDecisionGeneration) {
    // Noted before the index is checked, so one sequence number is handled once, even if it raises
    // no card because the index is absent or negative or another card is up.
    _lastManualDecisionGeneration = _controller->manualDecisionSeq;
    const std::optional<int> index = _controller->pendingOcrFailureLogIndex();
    if (index && *index >= 0 && !_failedDialogVisible) {
      _failedDialogVisible = true;
      _manualDecisionMode = true;
      _manualDecisionReasonKey = _controller->pendingManualDecisionReasonKey();
      _manualDecisionGoldenFeatures = _controller->pendingManualDecisionGoldenFeatureNames();
      _failedDialogCode = 0;
      _failedDialogLogIndex = index;
    }
  }
  _showFailedCard();
}

// Brings the widget in line with the fields and may be called any number of times. The card is
// built anew only when the pair of mode and log index changes: going from a pause at index 7 to a
// manual decision at index 7 replaces it, while a repeated status notification at index 7 keeps it
// and whatever the operator is doing on it.
void PictureArea1::_showFailedCard() {
  // A pause card waits for the standard view; a manual decision shows in every view.
  const bool show = _failedDialogVisible && (_manualDecisionMode || !_controller ||
                                             _controller->viewMode == InspectionViewMode::normal);
  if (!show) {
    if (_failedCard) {
      PopupKeepClear::instance().release(_failedCard);
      _failedCard->hide();
      // Deleted later and not at once, because a decision lowers the card from within the card's
      // own callback.
      _failedCard->deleteLater();
      _failedCard = nullptr;
    }
    _failedCardShownFor.reset();
    return;
  }
  const std::pair<bool, std::optional<int>> shownFor{_manualDecisionMode, _failedDialogLogIndex};
  if (!_failedCard || _failedCardShownFor != shownFor) {
    if (_failedCard) {
      PopupKeepClear::instance().release(_failedCard);
      _failedCard->deleteLater();
    }
    VisualCheckFailedDialog::Params params;
    params.code = _failedDialogCode;
    params.showDetails = !_manualDecisionMode;
    if (_manualDecisionMode) {
      // Any other reason, or none, falls back to the OCR title and message.
      const bool golden = _manualDecisionReasonKey == QLatin1String("visualCheckGoldenResultNoGolden");
      params.title = i18n::tr(golden ? QStringLiteral("visualCheckGoldenBlockedTitle")
                                     : QStringLiteral("visualCheckOcrFail"));
      params.message = golden ? i18n::tr(QStringLiteral("visualCheckGoldenResultNoGolden")) +
                                    QStringLiteral("(") + _manualDecisionGoldenFeatures + QStringLiteral(")")
                              : i18n::tr(QStringLiteral("visualCheckOcrCompareFailedManualDecision"));
    }
    const QPointer<PictureArea1> self(this);
    const auto decision = [self](const char *key) -> VisualCheckFailedDialog::Action {
      const QString control = QString::fromLatin1(key);
      // This lambda is no coroutine itself: it hands the key by value to _decide, whose task then
      // needs neither the lambda nor the card to stay alive.
      return [self, control]() -> QCoro::Task<> {
        return self ? self->_decide(control) : noFailedCardDecision();
      };
    };
    params.onAccept = decision("printerPrintNext");
    params.onNgReprint = decision("printerReprint");
    params.onDiscard = decision("printerCancel");
    _failedCard = new VisualCheckFailedDialog(std::move(params), this);
    _failedCardShownFor = shownFor;
    _failedCard->show();
  }
  // Done for a kept card too, so it follows the area's current size and stays above its sibling
  // widgets.
  _failedCard->placeIn(size());
  _failedCard->raise();
  PopupKeepClear::instance().keep(_failedCard);
}

// Clears what described the card, so a caller that may need to bring it back must copy the fields
// first, as _decide does. With dismissed true the same pause does not raise it again.
void PictureArea1::_lowerFailedCard(bool dismissed) {
  _failedDialogVisible = false;
  _manualDecisionMode = false;
  _manualDecisionReasonKey.reset();
  _manualDecisionGoldenFeatures.clear();
  _failedDialogLogIndex.reset();
  _failedDialogDismissed = dismissed;
  _showFailedCard();
}

// Lowers the card first, then asks for the login, records the verdict, reports it and finally
// sends the command. Each wait may outlive the area, so self is checked before members are used
// again.
QCoro::Task<> PictureArea1::_decide(QString key) {
  const QPointer<PictureArea1> self(this);
  // The card's values, for the way back after a refused login.
  const bool manual = _manualDecisionMode;
  const std::optional<QString> reason = _manualDecisionReasonKey;
  const QString features = _manualDecisionGoldenFeatures;
  const std::optional<int> logIndex = _failedDialogLogIndex;
  const int code = _failedDialogCode;
  _lowerFailedCard(true);

  const bool loggedIn = co_await _checkLoginAndShowDialog();
  if (!self)
    co_return;
  // A refused login puts the same card back from the copies and clears the dismissed flag, so the
  // decision remains open and nothing has been recorded or sent.
  if (!loggedIn) {
    _failedDialogVisible = true;
    _manualDecisionMode = manual;
    _manualDecisionReasonKey = reason;
    _manualDecisionGoldenFeatures = features;
    _failedDialogLogIndex = logIndex;
    _failedDialogCode = code;
    _failedDialogDismissed = false;
    _showFailedCard();
    co_return;
  }
  const bool accept = key == QLatin1String("printerPrintNext");
  VisualCheckController *controller = _controller;
  if (controller) {
    try {
      // Accept records true and discard false; a reprint records no verdict but still clears the
      // queued decision below. A failure here is only logged, so the printer still gets its
      // command.
      if (accept || key == QLatin1String("printerCancel"))
        controller->updateLastManualResult(accept, logIndex);
      controller->clearOcrCompareFailureManualDecision(logIndex);
    } catch (const std::exception &e) {
      sdk_func::info(QStringLiteral("[控制诊断] 记录人工判定失败: ") + QString::fromUtf8(e.what()));
    }
    if (controller->onRejudgment) {
      try {
        // Reports 0 for accept and 1 for both reprint and discard.
        co_await controller->onRejudgment(true, accept ? 0 : 1);
      } catch (const std::exception &e) {
        sdk_func::printConsole(QStringLiteral("发送复判结果失败: ") + QString::fromUtf8(e.what()));
      }
      if (!self)
        co_return;
    }
  }
  co_await _sendControlCommand(key);
}

// Returns true on any result that is not false, and also when an unacknowledged command is handed
// over to the pause check, so true does not prove that the printer has resumed.
QCoro::Task<bool> PictureArea1::_sendControlCommand(QString key) {
  const QPointer<PictureArea1> self(this);
  try {
    const QString command = json_func::generateJsonCmd(QStringLiteral("control"),
                                                       nlohmann::ordered_json{{"key", key.toStdString()}});
    // Read before sending, because the status may change during the wait for the reply, which can
    // last up to 20 seconds.
    const bool pausedBefore = _currentPrinterErrorCode() == VisualPauseCode;
    sdk_func::info(QStringLiteral("[控制诊断] 发送 ") + key + QStringLiteral(" 前：") +
                   _printerStateSnapshot());
    sdk_func::printConsole(QStringLiteral("准备发送控制指令: ") + key + QStringLiteral(", JSON: ") + command);
    sdk_func::SendOptions options;
    options.cmdName = QStringLiteral("control");
    options.timeout = ControlTimeoutMs;
    options.lockWaitMs = ControlLockWaitMs;
    const SdkReplyValue result = co_await sdk_func::sendSdkDataPack(command.toUtf8(), options);
    sdk_func::info(QStringLiteral("[控制诊断] ") + key + QStringLiteral(" 命令返回：result=") +
                   result.describe());
    sdk_func::printConsole(QStringLiteral("控制指令返回结果: ") + result.describe());
    if (!result.isFalse()) {
      sdk_func::info(QStringLiteral("[控制诊断] ") + key + QStringLiteral(" 成功：打印机应答 200"));
      co_return true;
    }
    if (pausedBefore && releasesPause(key)) {
      // Unacknowledged while paused: whether the printer left the pause decides.
      if (self)
        _confirmControlLeftVisualBlock(key);
      co_return true;
    }
    sdk_func::info(QStringLiteral("[控制诊断][控制失败] ") + key +
                   QStringLiteral("：发命令前打印机未处于视觉暂停(errorCode=") +
                   codeText(self ? _currentPrinterErrorCode() : std::nullopt) +
                   QStringLiteral(")，可能暂停已被清除/状态已变化。result=") + result.describe());
    sdk_func::printConsole(QStringLiteral("控制指令发送失败: ") + key + QStringLiteral(", 打印机返回失败"));
    showSendFailTip();
    co_return false;
  } catch (const std::exception &e) {
    const QString error = QString::fromUtf8(e.what());
    sdk_func::info(QStringLiteral("[控制诊断][放行失败] ") + key + QStringLiteral(" 异常：") + error);
    sdk_func::printConsole(QStringLiteral("发送控制指令异常: ") + key + QStringLiteral(", 错误: ") + error);
    showSendFailTip();
  }
  co_return false;
}

// Print-next gets 3000 ms to take effect, the other keys 6000 ms. An area destroyed or hidden by
// then ends the check silently, since a false result may then only mean that the wait was broken
// off.
QCoro::Task<> PictureArea1::_confirmControlLeftVisualBlock(QString key) {
  const QPointer<PictureArea1> self(this);
  const qint64 waitMs = key == QLatin1String("printerPrintNext") ? LeavePausePrintNextMs : LeavePauseOtherMs;
  const bool left = co_await _waitPrinterLeftVisualBlock(waitMs);
  if (!self || !isVisible())
    co_return;
  if (left) {
    sdk_func::info(QStringLiteral("[控制诊断] ") + key +
                   QStringLiteral(" 成功：打印机已脱离视觉暂停(errorCode 33072→") +
                   codeText(_currentPrinterErrorCode()) + QStringLiteral(")"));
    co_return;
  }
  // Still set only if the pause has not ended since the decision; clearing it lets
  // _updateFailedCard raise the card again for the same 33072.
  if (_failedDialogDismissed) {
    // The card comes back for the unchanged pause.
    _failedDialogDismissed = false;
    _updateFailedCard();
  }
  sdk_func::info(
      QStringLiteral("[控制诊断][控制失败] ") + key + QStringLiteral("：打印机 ") +
      QString::number(waitMs / 1000) + QStringLiteral("s 内未脱离暂停(errorCode 仍=") +
      codeText(_currentPrinterErrorCode()) +
      QStringLiteral(")。可能原因：命令锁等待超时(见之前的\"[等待超时] \"control行)、打印机拒绝(见之前的"
                     "\"Control printer fail! retCode=\"行)，或命令已送达但打印机未执行"));
  showSendFailTip();
}

// Checks the status about every 150 ms, so roughly 20 times within 3000 ms, and returns as soon as
// the code is no longer 33072. A code that cannot be read counts as having left.
QCoro::Task<bool> PictureArea1::_waitPrinterLeftVisualBlock(qint64 timeoutMs) {
  const QPointer<PictureArea1> self(this);
  const qint64 deadline = core::clock().nowMs() + timeoutMs;
  while (core::clock().nowMs() < deadline) {
    if (!self || !isVisible())
      co_return false;
    if (_currentPrinterErrorCode() != VisualPauseCode)
      co_return true;
    co_await core::clock().delay(LeavePausePollMs);
  }
  // One last look after the deadline catches a change that came during the final delay.
  co_return self &&_currentPrinterErrorCode() != VisualPauseCode;
}
