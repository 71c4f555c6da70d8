/*
 * Converts between the bar's state and the texts of the send settings form. fromState() writes
 * each number as decimal text, so a field can hold something empty or half typed, and numberOr()
 * later reads such a text against a current value and a range.
 */
#include "visual_check_pages/send_settings_form.h"

#include "visual_check_pages/visual_check_top_bar_state.h"

#include <algorithm>

namespace visual_check {

SendSettingsForm SendSettingsForm::fromState(const TopbarState &state) {
  SendSettingsForm form;
  form.sendEnabled = state._isSendEnabled();
  form.printerId = state._printerId;
  form.eqId = state._eqId;
  form.sendAddress = state._sendAddress;
  form.plcEnabled = state._plcEnabled();
  form.plcIp = state._plcIp();
  form.plcPort = QString::number(state._plcPort());
  form.heartbeatEnabled = state._plcHeartbeatEnabled();
  form.heartbeatIntervalMs = QString::number(state._plcHeartbeatIntervalMs());
  form.valueType = state._plcValueType();
  form.continuousNgEnabled = state._continuousNgEnabled;
  form.continuousNgThreshold = QString::number(state._continuousNgThreshold);
  form.windowNgEnabled = state._windowNgEnabled;
  form.windowMinutes = QString::number(state._windowMinutes);
  form.windowFailThreshold = QString::number(state._windowFailThreshold);
  return form;
}

std::optional<int> SendSettingsForm::wholeNumber(const QString &text) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  return ok ? std::optional<int>(value) : std::nullopt;
}

// Text that is empty, not numeric or too large for an int gives current, which is clamped as well.
// With the range 100 to 600000, "50" gives 100. min must not exceed max, as std::clamp requires.
int SendSettingsForm::numberOr(const QString &text, int current, int min, int max) {
  return std::clamp(wholeNumber(text).value_or(current), min, max);
}

}  // namespace visual_check
