/*
 * Chooses the whole-number X dimension that brings a barcode's width near a target in millimetres.
 * Changed display data or new settings lead to applyAutoFitWidth(), which sets the result and
 * regenerates only when it differs from the present one. A running flag keeps a regeneration from
 * starting another fit.
 */
#include "label_editor/elements/auto_fit_mixin.h"

#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/elements/stored_values.h"
#include "label_editor/elements/widget_specific_controller.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

void AutoFitMixin::mergeAutoFitIntoCopy(nlohmann::ordered_json &values) const {
  values["autoFitWidth"] = _autoFitWidth;
  values["autoFitTargetWidthMM"] = _autoFitTargetWidthMM;
  values["autoFitMinXDim"] = _autoFitMinXDim;
  values["autoFitMaxXDim"] = _autoFitMaxXDim;
}

// The keys must match those written by mergeAutoFitIntoCopy(). No fit runs here.
void AutoFitMixin::applyAutoFitValues(const nlohmann::ordered_json &values) {
  stored_values::readBool(values, "autoFitWidth", _autoFitWidth);
  stored_values::readDouble(values, "autoFitTargetWidthMM", _autoFitTargetWidthMM);
  stored_values::readInt(values, "autoFitMinXDim", _autoFitMinXDim);
  stored_values::readInt(values, "autoFitMaxXDim", _autoFitMaxXDim);
}

void AutoFitMixin::applyAutoFitOnDataChange(const QString &displayData) {
  if (_autoFitLastData == displayData)
    return;
  // Remembered even while auto-fit is off, and before fitting, so a nested call with the same text
  // returns at once.
  _autoFitLastData = displayData;
  applyAutoFitWidth();
}

void AutoFitMixin::applyAutoFitWidth() {
  if (!_autoFitWidth)
    return;
  const double unitWidth = autoFitUnitWidth();
  if (unitWidth == 0 || _autoFitRunning)
    return;
  // With a target of 105 canvas units and a unit width of 30, 3.5 rounds to 4, so the result can
  // exceed the target.
  const double fitted = std::round(_autoFitTargetWidthMM * canvas_units::perMm / unitWidth);
  if (!std::isfinite(fitted))
    return;
  // Clamping precedes the cast because an out-of-range double has no defined int value. A maximum
  // below the minimum gives way to it: 4 and 2 yield 4.
  const int xDimension =
      int(std::clamp(fitted, double(_autoFitMinXDim), double(std::max(_autoFitMinXDim, _autoFitMaxXDim))));
  if (xDimension == autoFitXDimension())
    return;
  _autoFitRunning = true;
  // Clears the flag on every way out, exceptions included.
  struct Reset {
    bool &flag;
    ~Reset() { flag = false; }
  } reset{_autoFitRunning};
  setAutoFitXDimension(xDimension);
  regenerateAfterAutoFit();
  refreshAutoFitFields();
}

void AutoFitMixin::updateAutoFitSettings(bool on, int maxXDim, int minXDim, double targetWidthMM) {
  // The barcode controllers are element controllers; the mixin reaches theirs.
  auto *element = dynamic_cast<WidgetSpecificController *>(this);
  // Must precede the assignments below, while the old settings are still in place.
  if (element)
    element->storeCurrentValues();
  _autoFitWidth = on;
  _autoFitMaxXDim = maxXDim;
  _autoFitMinXDim = minXDim;
  _autoFitTargetWidthMM = targetWidthMM;
  if (on) {
    // Keeps the next data change with this same text from fitting again.
    if (element)
      _autoFitLastData = element->displayData();
    applyAutoFitWidth();
  }
  refreshAutoFitFields();
  if (element)
    element->notifyListeners();
}
