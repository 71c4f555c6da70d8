#pragma once

// The users screens in a window over a simulated printer with accounts: the window the
// overlays cover, the clock run over fades and panels, and the tip on screen.

#include "../../../tests/support/users_sim_fixture.h"

#include "support/overlay_window.h"

#include "shell/dialog_tips.h"
#include "shell/show_dialog_tips.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

namespace users_ui_test {

class UsersWindowTest : public users_sim::UsersSimTest {
 protected:
  void SetUp() override {
    UsersSimTest::SetUp();
    window = printer_files_ui_test::openOverlayWindow();
  }
  void TearDown() override {
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    settle(3000);  // bottom panels and fades run out
    printer_files_ui_test::closeOverlayWindow(window);
    UsersSimTest::TearDown();
  }

  template <class Dialog>
  Dialog *shown() const {
    for (Dialog *d : window->findChildren<Dialog *>()) {
      if (d->isVisible()) {
        return d;
      }
    }
    return nullptr;
  }
  // The code of the tip dialog on screen, empty when none is.
  QString tipCode() const {
    auto *tip = qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
    return tip && shell::ShowDialogTips::overlayControllers().shown() ? tip->shownCode() : QString();
  }
  void type(QLineEdit *field, const QString &text) {
    field->clear();
    QTest::keyClicks(field, text);
  }
  // Lets the clock run over fades and panels without a printer command in flight.
  void settle(qint64 ms) { stepClockSettled(ms); }
  void grabAs(const QString &file) { window->grab().save(file); }

  std::unique_ptr<QMainWindow> window;
};

}  // namespace users_ui_test
