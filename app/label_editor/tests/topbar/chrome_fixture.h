/*
 * Sets up a shown window and the global hooks that overlays, printers and file notices go through,
 * then takes them down again in a fixed order. A test mounts its widgets into the window's column,
 * drives them with click and settle, and reads the outcome from shownTip or noticeKeys. The
 * overlay root, the tips factory, the "pc" service and the printer flags are process-wide, so
 * whatever the destructor failed to undo would leak into the next test.
 */
#pragma once

// The editor's chrome under test: the file flows' editor (scripted dialogs, test clock,
// temporary folder), a shown window that overlays cover, the desktop printer list under
// "pc", the printer flags put back afterwards, and the file commands' notices recorded
// by their text key.
#include "core/service_locator.h"
#include "files/file_flows_fixture.h"
#include "label_editor/views/editor_file_commands.h"
#include "label_editor/views/editor_overlays.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "printers/printers_controller.h"
#include "shell/dialog_tips.h"
#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

class ChromeFixture : public FileFlowsFixture {
 protected:
  ChromeFixture() {
    window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("chromeWindow"));
    window->resize(1000, 700);
    auto *column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    window->show();
    shell::overlay_host::setRoot(window.get());
    printers = &core::ServiceLocator::instance().put<PrintersController>(
        std::make_unique<PrintersController>(), QStringLiteral("pc"));
    // The lambda records the key before handing back the base fixture's tips. It captures this, so
    // the destructor has to clear the factory before the fixture is gone.
    label_editor::editor_file_commands::setTipsFactory(
        [this](const QString &key) -> std::shared_ptr<label_editor::FileOperationTips> {
          noticeKeys << key;
          return tips;
        });
    QApplication::processEvents();
  }
  // Overlays are hidden while the window and editor still exist. The window goes before the
  // printer service, so mounted widgets are destroyed while "pc" is still registered.
  ~ChromeFixture() override {
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    editor_overlays::of(editor).hideOverlay();
    label_editor::editor_file_commands::setTipsFactory({});
    window.reset();
    shell::overlay_host::setRoot(nullptr);
    core::ServiceLocator::instance().remove<PrintersController>(QStringLiteral("pc"));
    globals::isConnected = connected;
    globals::isOldPrinter = oldPrinter;
    globals::compatibilityMode = compatibility;
    QApplication::processEvents();
  }

  // The layout hands the widget to the window, which deletes it. Pass a heap object and do not
  // delete it through another owner.
  template <typename T>
  T *mount(T *widget, int stretch = 0) {
    static_cast<QVBoxLayout *>(window->layout())->addWidget(widget, stretch);
    settle();
    return widget;
  }
  void settle(qint64 ms = 0) {
    if (ms > 0)
      testing_support::stepClock(clock, ms);
    // Handling one event can post others, such as a layout followed by a repaint, so a single pass
    // may not be enough.
    for (int i = 0; i < 3; ++i)
      QApplication::processEvents();
  }
  static void click(QWidget *widget, Qt::MouseButton button = Qt::LeftButton, QPoint at = {},
                    Qt::KeyboardModifiers modifiers = {}) {
    // A failed ASSERT leaves only this function, and the test goes on. A point of (0, 0) counts as
    // none and clicks the centre.
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, button, modifiers, at.isNull() ? widget->rect().center() : at);
    QApplication::processEvents();
  }
  // The message of the tip dialog on screen, empty for none.
  static QString shownTip() {
    shell::OverlayControllers &slot = shell::ShowDialogTips::overlayControllers();
    // The entry must be a tip and the slot must be showing; an entry alone does not prove it is on
    // screen.
    if (auto *tip = qobject_cast<shell::DialogTips *>(slot.entry()); tip && slot.shown())
      return tip->showMessage();
    return {};
  }
  // A picture under $ZANTOR_SCREENS_DIR (default /tmp/label_editor_screens).
  void saveScreen(const QString &name, QWidget *what = nullptr) {
    settle();
    const QString dir =
        qEnvironmentVariable("ZANTOR_SCREENS_DIR", QStringLiteral("/tmp/label_editor_screens"));
    QDir().mkpath(dir);
    (what ? what : window.get())->grab().save(dir + "/" + name + ".png");
  }

  std::unique_ptr<QWidget> window;
  PrintersController *printers = nullptr;
  QStringList noticeKeys;
  // These initialisers run before the constructor body, so they hold the flags as they were before
  // the test changed them.
  const bool connected = globals::isConnected;
  const bool oldPrinter = globals::isOldPrinter;
  const bool compatibility = globals::compatibilityMode;
};
