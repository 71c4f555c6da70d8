/*
 * Keeps at most one widget laid over a window, resizing it through an event filter on that window.
 * Both pointers are guarded, so either widget may be destroyed elsewhere first.
 */
#include "shell/widgets/overlay_slot.h"

#include <QEvent>

namespace ui_widgets {

WindowOverlaySlot::WindowOverlaySlot(QWidget *window) : _window(window ? window->window() : nullptr) {
  if (_window) {
    _window->installEventFilter(this);
  }
}

WindowOverlaySlot::~WindowOverlaySlot() {
  if (_window) {
    _window->removeEventFilter(this);
  }
  // Deleted at once, unlike in hideOverlay; a null pointer here is harmless.
  delete _element.data();
}

void WindowOverlaySlot::showOverlay(std::unique_ptr<QWidget> element) {
  hideOverlay();
  if (!_window || !element) {
    // An element that cannot be shown is destroyed with its unique_ptr.
    return;
  }
  QWidget *shown = element.release();
  _element = shown;
  shown->setParent(_window);
  shown->setGeometry(_window->rect());
  shown->raise();
  shown->show();
}

void WindowOverlaySlot::hideOverlay() {
  if (!_element) {
    return;
  }
  QWidget *element = _element;
  // Cleared before hiding, so the slot already counts as empty while hide events run.
  _element = nullptr;
  element->hide();
  // The element may be the one asking (a menu that closes itself), so it goes later.
  element->deleteLater();
}

bool WindowOverlaySlot::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _window && event->type() == QEvent::Resize && _element) {
    _element->setGeometry(_window->rect());
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace ui_widgets
