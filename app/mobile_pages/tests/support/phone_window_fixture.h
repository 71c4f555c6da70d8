#pragma once

#include "core/manual_clock.h"
#include "core/service_locator.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/tests/support/finish_page_slides.h"
#include "mobile_pages/toast_manager.h"
#include "shell/overlay_controllers.h"
#include "testing/saved_screens.h"

#include <qcoro/qcorotask.h>
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// A shown phone-sized main window as the overlays' root, a manual clock and an empty
// service locator; no dialog or toast is left over for the next case, and the phone
// shell's routes are as the program registered them again.
class PhoneWindowFixture : public ::testing::Test {
 protected:
  PhoneWindowFixture() {
    core::ServiceLocator::instance().clear();
    window = std::make_unique<QMainWindow>();
    window->setStyleSheet(QStringLiteral("QMainWindow { background: #1E1E1E; }"));
    window->resize(390, 844);
    window->show();
    shell::overlay_host::setRoot(window.get());
  }
  ~PhoneWindowFixture() override {
    ShowMobileDialogTips::dismissCurrentDialog();
    ToastManager::instance().dismiss();
    clock.advance(1000);  // preparations still waiting end here
    ShowMobileDialogTips::dismissCurrentDialog();
    shell::overlay_host::setRoot(nullptr);
    window.reset();
    flush();
    core::ServiceLocator::instance().clear();
  }

  static void flush() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
    }
  }
  void advance(qint64 ms) {
    clock.advance(ms);
    flush();
  }
  // The pushed or popped page in its place (finishPageSlides).
  void finishSlides() { finishPageSlides(window.get()); }
  // Saves the window as <name>.png under $ZANTOR_SCREENS_DIR when it is set.
  void saveScreen(const QString &name) {
    if (qEnvironmentVariableIsEmpty("ZANTOR_SCREENS_DIR")) {
      return;
    }
    flush();
    testing_support::saveScreenImage(window->grab().toImage(), name);
  }

  phone_shell_parts::SavedParts savedShellParts;
  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  std::unique_ptr<QMainWindow> window;
};

// Runs a task to its end in the background and keeps its result.
template <class T>
struct Awaited {
  std::shared_ptr<std::optional<T>> value = std::make_shared<std::optional<T>>();
  bool done() const { return value->has_value(); }
  const T &get() const { return **value; }
};

template <class T>
Awaited<T> start(QCoro::Task<T> task) {
  Awaited<T> result;
  [](QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out) -> QCoro::Task<> {
    *out = co_await std::move(task);
  }(std::move(task), result.value);
  return result;
}
