#pragma once

#include "shell/overlay_controllers.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace printer_files_ui {

// Shows a dialog in the first slot of an overlay holder of its own, made with that
// holder and args; completes when the dialog has been removed.
template <class Dialog, class... Args>
QCoro::Task<> showInFreshOverlay(Args... args) {
  auto controllers = std::make_shared<shell::OverlayControllers>();
  shell::Completion removed = controllers->showOverlay(std::make_unique<Dialog>(*controllers, args...));
  co_await removed;
}

}  // namespace printer_files_ui
