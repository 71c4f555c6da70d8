// The precision settings of the canvas (snapping and the grid), kept across editors
// and runs in the preferences store.

#include "core/preferences.h"
#include "mobile_label_editor/gestures/mobile_grid_spacing_options.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <qcoro/qcorotask.h>
#include <QPointer>

#include <cmath>

using Controller = MobileLabelContentEditorController;

namespace {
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
    co_await store.whenOpen();
    store.setBool(Controller::kSnapObjectsKey, values.snapToObjects);
    store.setBool(Controller::kShowGridKey, values.gridVisible);
    store.setBool(Controller::kSnapGridKey, values.gridSnapping);
    store.setDouble(Controller::kGridSpacingKey, values.gridSpacingMm);
  } catch (...) {
  }
}

QCoro::Task<> readPrecisionValues(QPointer<Controller> controller) {
  try {
    core::Preferences &store = core::preferences();
    co_await store.whenOpen();
    if (!controller || controller->isDisposed) {
      co_return;
    }
    // All four read before any is taken, so a failing key changes nothing.
    PrecisionValues values;
    values.snapToObjects = store.getBool(Controller::kSnapObjectsKey, true);
    values.gridVisible = store.getBool(Controller::kShowGridKey, false);
    values.gridSnapping = store.getBool(Controller::kSnapGridKey, false);
    values.gridSpacingMm =
        MobileGridSpacingOptions::normalizeMm(store.getDouble(Controller::kGridSpacingKey, 1.0));
    controller->setSnapToObjects(values.snapToObjects);
    controller->setGridVisible(values.gridVisible);
    controller->setGridSnapping(values.gridSnapping);
    controller->setGridSpacingMm(values.gridSpacingMm);
  } catch (...) {
  }
}
}  // namespace

void Controller::updatePrecisionPreferences(const PrecisionChange &change) {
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
  writePrecisionValues({_snapToObjects, _gridVisible, _gridSnapping, _gridSpacingMm});
}

void Controller::_loadPrecisionPreferences() {
  readPrecisionValues(QPointer<Controller>(this));
}
