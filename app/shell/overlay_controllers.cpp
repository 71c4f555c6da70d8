/*
 * Puts views over a whole window in two slots and takes them down again. The overlay_host
 * functions pick the window, and a view is registered with PopupHold before it is shown, unless it
 * is itself a pop-up. In slot 1 a show raises the generation and hands out a completion that the
 * hide completes, so a late hide meant for an older view can be told apart. Slot 2 keeps no such
 * record.
 */
#include "shell/overlay_controllers.h"

#include "core/sdk_log.h"
#include "shell/popup_hold.h"
#include "shell/widgets/overlay_slot.h"

#include <QApplication>

#include <stdexcept>

namespace shell {

namespace {
// A dialog over the window is never covered by a notice's pop-up: the pop-ups wait.
void holdPopupsWhileShown(QWidget *view) {
  if (view && !view->property(PopupHold::PopupProperty).toBool())
    PopupHold::instance().holdWhileOpen(view);
}
}  // namespace

namespace overlay_host {

namespace {
// A destroyed window reads as null here, so slot 1 goes to its fallback and showOverlay1 throws.
QPointer<QWidget> g_root;
}

void setRoot(QWidget *window) {
  g_root = window;
}
QWidget *root() {
  return g_root;
}

QWidget *slotOneWindow() {
  if (g_root)
    return g_root;
  if (QWidget *active = QApplication::activeWindow())
    return active;
  for (QWidget *top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && top->isWindow())
      return top;
  }
  return nullptr;
}

}  // namespace overlay_host

OverlayControllers::OverlayControllers() = default;

// The flag goes false before the completion runs, so a waiter resumed here already sees the owner
// as gone.
OverlayControllers::~OverlayControllers() {
  *_alive = false;
  if (_completer)
    _completer->complete();
}

QWidget *OverlayControllers::entry() const {
  return _entry ? _entry->element() : nullptr;
}
QWidget *OverlayControllers::entry1() const {
  return _entry1 ? _entry1->element() : nullptr;
}

Completion OverlayControllers::showOverlay(std::unique_ptr<QWidget> view) {
  if (_shown) {
    hideOverlay();
  }
  // Counted before the window is looked up, so a failed show uses up a number too. If A is shown
  // as 1 and B replaces it as 2, A's delayed hideOverlay(1) finds 2 and leaves B alone.
  ++_generation;
  Completion completer;
  _completer = completer;
  QWidget *window = overlay_host::slotOneWindow();
  if (!window) {
    completer.fail(std::make_exception_ptr(std::runtime_error("no overlay to show the view in")));
    return completer;
  }
  if (view)
    view->setProperty(GenerationProperty, _generation);
  // Must come before the move below, after which view is null.
  holdPopupsWhileShown(view.get());
  _entry = std::make_unique<ui_widgets::WindowOverlaySlot>(window);
  _entry->showOverlay(std::move(view));
  _shown = true;
  return completer;
}

void OverlayControllers::hideOverlay(std::optional<qint64> expectedGeneration) {
  if (expectedGeneration && *expectedGeneration != _generation) {
    return;
  }
  if (!_shown || !_entry) {
    return;
  }
  try {
    _entry->hideOverlay();
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("_overlayEntry error:") + QString::fromUtf8(e.what()));
  }
  _shown = false;
  _entry.reset();
  if (_completer) {
    // Taken out of the member first: a resumed waiter may call showOverlay, and a reset after
    // complete() would drop the new view's completion.
    Completion done = *_completer;
    _completer.reset();
    done.complete();  // may resume a waiter that shows the next view
  }
}

void OverlayControllers::showOverlay1(std::unique_ptr<QWidget> view) {
  if (_shown1) {
    hideOverlay1();
  }
  QWidget *window = overlay_host::root();
  if (!window) {
    throw std::runtime_error("showOverlay1: the root window does not exist yet");
  }
  _overlayState1 = window;
  _entry1 = std::make_unique<ui_widgets::WindowOverlaySlot>(window);
  _shown1 = true;
  holdPopupsWhileShown(view.get());
  _entry1->showOverlay(std::move(view));
}

void OverlayControllers::hideOverlay1() {
  if (!_shown1 || !_entry1) {
    return;
  }
  try {
    _entry1->hideOverlay();
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("overlay != null"));
    sdk_func::info(QString::fromUtf8(e.what()));
  }
  _shown1 = false;
  _entry1.reset();
  _overlayState1 = nullptr;
}

std::function<void()> OverlayControllers::hideOverlay1Callback() {
  std::weak_ptr<bool> alive = _alive;
  // The callback may outlive this object; the weak flag is then expired or false, and this is not
  // touched.
  return [this, alive] {
    if (auto a = alive.lock(); a && *a)
      hideOverlay1();
  };
}

}  // namespace shell
