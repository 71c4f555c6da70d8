// The precision settings of the canvas (snapping and the grid), kept across editors
// and runs in the preferences store.

#include "core/preferences.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/gestures/mobile_grid_spacing_options.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <qcoro/qcorotask.h>
#include <QPointer>

#include <cmath>

using Controller = MobileLabelContentEditorController;

namespace {
// The four settings as one copy. updatePrecisionPreferences fills it by position, so the order of
// the fields matters: swapping two of the bools would still compile and store them under each
// other's keys.
struct PrecisionValues {
  bool snapToObjects = true;
  bool gridVisible = false;
  bool gridSnapping = false;
  double gridSpacingMm = 1.0;
};

// No failure of the store reaches the editor: the settings stay as they are shown.
QCoro::Task<> writePrecisionValues(PrecisionValues values) {
  try {
    core::Preferences &store = core::preferences();
    // The values were passed by copy and live in the coroutine, so the editor may change or close
    // during this wait.
    co_await store.whenOpen();
    store.setBool(MobileLabelEditing::kSnapObjectsKey, values.snapToObjects);
    store.setBool(MobileLabelEditing::kShowGridKey, values.gridVisible);
    store.setBool(MobileLabelEditing::kSnapGridKey, values.gridSnapping);
    store.setDouble(MobileLabelEditing::kGridSpacingKey, values.gridSpacingMm);
  } catch (...) {
  }
}

QCoro::Task<> readPrecisionValues(QPointer<Controller> controller) {
  try {
    core::Preferences &store = core::preferences();
    co_await store.whenOpen();
    // The editor can close during the wait. QPointer turns null once the controller is destroyed,
    // and isDisposed() covers one that is closed but still exists.
    if (!controller || controller->isDisposed()) {
      co_return;
    }
    // All four read before any is taken, so a failing key changes nothing.
    PrecisionValues values;
    values.snapToObjects = store.getBool(MobileLabelEditing::kSnapObjectsKey, true);
    values.gridVisible = store.getBool(MobileLabelEditing::kShowGridKey, false);
    values.gridSnapping = store.getBool(MobileLabelEditing::kSnapGridKey, false);
    values.gridSpacingMm =
        MobileGridSpacingOptions::normalizeMm(store.getDouble(MobileLabelEditing::kGridSpacingKey, 1.0));
    // The plain setters are used, so loading does not write the same values back to the store.
    controller->editing().setSnapToObjects(values.snapToObjects);
    controller->editing().setGridVisible(values.gridVisible);
    controller->editing().setGridSnapping(values.gridSnapping);
    controller->editing().setGridSpacingMm(values.gridSpacingMm);
  } catch (...) {
  }
}
}  // namespace

// An absent field leaves its setting alone. A spacing that is zero, negative or not finite is
// skipped, while the other fields still apply.
void MobileLabelEditing::updatePrecisionPreferences(const PrecisionChange &change) {
  if (change.objects) {
    setSnapToObjects(*change.objects);
  }
  if (change.gridVisible) {
    setGridVisible(*change.gridVisible);
  }
  if (change.gridSnapping) {
    setGridSnapping(*change.gridSnapping);
  }
  if (change.spacingMm && std::isfinite(*change.spacingMm) && *change.spacingMm > 0) {
    setGridSpacingMm(MobileGridSpacingOptions::normalizeMm(*change.spacingMm));
  }
  // All four fields are written, even when one changed. The task is not awaited, so the caller
  // does not wait for the store.
  writePrecisionValues({_snapToObjects, _gridVisible, _gridSnapping, _gridSpacingMm});
}

void MobileLabelEditing::loadPrecisionPreferences() {
  readPrecisionValues(QPointer<Controller>(&_editor));
}
