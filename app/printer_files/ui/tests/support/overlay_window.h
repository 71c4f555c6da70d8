#pragma once

// The window the printer-files screens and their overlays are shown in by the tests.

#include "shell/overlay_controllers.h"

#include <QApplication>
#include <QMainWindow>

#include <memory>

namespace printer_files_ui_test {

// A shown, active 1280 by 720 window that the overlays cover.
inline std::unique_ptr<QMainWindow> openOverlayWindow() {
  auto window = std::make_unique<QMainWindow>();
  window->resize(1280, 720);
  window->show();
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  shell::overlay_host::setRoot(window.get());
  return window;
}

// Closes it and lets the widgets it leaves behind go.
inline void closeOverlayWindow(std::unique_ptr<QMainWindow> &window) {
  shell::overlay_host::setRoot(nullptr);
  window.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace printer_files_ui_test
