// The bar's send settings dialog: opened from its button, applied on Confirmed.
#include "visual_check_pages/send_settings_dialog.h"
#include "visual_check_pages/send_settings_form.h"
#include "visual_check_pages/visual_check_top_bar_state.h"

#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace visual_check {

// Keeps at most one send settings dialog open and stays suspended until it closes. The changes
// themselves are made by the two callbacks, which run while this coroutine is waiting.
QCoro::Task<> TopbarState::_showSendSettingsDialog() {
  if (_sendSettingsDialogOpen) {
    // A second press closes the dialog on screen.
    if (auto *open = qobject_cast<SettingsOverlay *>(sendSettingsDialog.data()))
      open->closeOverlay();
    co_return;
  }
  QWidget *window = host ? host->window() : nullptr;
  if (!window)
    co_return;
  const QPointer<TopbarState> self(this);
  _sendSettingsDialogOpen = true;
  // The form is a copy of the bar's state. Edits reach the bar only through onConfirm, except for
  // the send switch, which has its own callback.
  auto *dialog = new SendSettingsDialog(window, SendSettingsForm::fromState(*this));
  sendSettingsDialog = dialog;
  openDialog = dialog;
  const QPointer<SendSettingsDialog> shown(dialog);
  // The callbacks start coroutines without awaiting them. They test self because the dialog may
  // still call them after the bar has gone.
  dialog->onSendSwitched = [self](bool enabled) {
    if (self)
      self->_applySendEnabledFromDialog(enabled);
  };
  dialog->onConfirm = [self](const SendSettingsForm &form) {
    if (self)
      self->_confirmSendSettings(form);
  };
  co_await qCoro(dialog, &SettingsOverlay::closed);
  if (!self)
    co_return;
  _sendSettingsDialogOpen = false;
  // Clears openDialog only if it still refers to this dialog, so one opened in the meantime keeps
  // its entry.
  if (openDialog == shown)
    openDialog = nullptr;
}

// Applies the send switch the moment it is flipped, so closing the dialog without confirming does
// not undo it.
QCoro::Task<> TopbarState::_applySendEnabledFromDialog(bool enabled) {
  if (!mounted)
    co_return;
  const QPointer<TopbarState> self(this);
  // The service announces the change, so the button's indicator follows.
  _setIsSendEnabled(enabled);
  emit changed();
  co_await _saveLocalSettings();
  if (self)
    _restartPlcHeartbeat();
}

QCoro::Task<> TopbarState::_confirmSendSettings(SendSettingsForm form) {
  if (!mounted)
    co_return;
  const QPointer<TopbarState> self(this);
  // The port is taken as typed: the PLC link refuses one outside 1..65535 itself.
  const int port = SendSettingsForm::wholeNumber(form.plcPort).value_or(_plcPort());
  // Text that is not a whole number keeps the current interval. The clamp comes last, so it also
  // bounds that fallback.
  const int interval =
      std::clamp(SendSettingsForm::wholeNumber(form.heartbeatIntervalMs).value_or(_plcHeartbeatIntervalMs()),
                 SendSettingsForm::MinHeartbeatMs, SendSettingsForm::MaxHeartbeatMs);
  const auto alarmSetting = [](const QString &text, int current) {
    return SendSettingsForm::numberOr(text, current, SendSettingsForm::MinAlarmSetting,
                                      SendSettingsForm::MaxAlarmSetting);
  };
  const QString host = form.plcIp.trimmed();
  // Has to be worked out before the setters below, which overwrite the old address and port;
  // afterwards the comparison would find no change.
  const bool linkChanged = host != _plcIp() || port != _plcPort();

  _printerId = form.printerId.trimmed();
  _eqId = form.eqId.trimmed();
  _sendAddress = form.sendAddress.trimmed();
  _setPlcEnabled(form.plcEnabled);
  _setPlcIp(host);
  _setPlcPort(port);
  _setPlcHeartbeatEnabled(form.heartbeatEnabled);
  _setPlcHeartbeatIntervalMs(interval);
  _setPlcValueType(form.valueType);
  _continuousNgThreshold = alarmSetting(form.continuousNgThreshold, _continuousNgThreshold);
  _windowMinutes = alarmSetting(form.windowMinutes, _windowMinutes);
  _windowFailThreshold = alarmSetting(form.windowFailThreshold, _windowFailThreshold);
  _continuousNgEnabled = form.continuousNgEnabled;
  _windowNgEnabled = form.windowNgEnabled;
  emit changed();

  // A new PLC may know function 0x10 where the old one refused it.
  if (linkChanged)
    _resetPlc0x10Detection();
  co_await _saveLocalSettings();
  if (!self)
    co_return;
  // Restarted after the save, when the new address, port and interval are all in place. The dialog
  // stays open until then.
  _restartPlcHeartbeat();
  if (auto *open = qobject_cast<SettingsOverlay *>(sendSettingsDialog.data()))
    open->closeOverlay();
}

}  // namespace visual_check
