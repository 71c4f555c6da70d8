/*
 * Watches key presses across the whole application while an overlay is visible and turns Escape or
 * Back in the overlay's window into a call of close. The watch is a child of the overlay, so Qt
 * deletes it along with the overlay.
 */
#include "shell/widgets/escape_closes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace ui_widgets {

namespace {

class EscapeCloser : public QObject {
 public:
  EscapeCloser(QWidget *overlay, std::function<void()> close)
      : QObject(overlay), _overlay(overlay), _close(std::move(close)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::KeyPress || !_overlay || !_overlay->isVisible()) {
      return false;
    }
    const int key = static_cast<QKeyEvent *>(event)->key();
    auto *target = qobject_cast<QWidget *>(watched);
    // Qt offers a key to the window object first, which is no QWidget; the failed cast lets it
    // pass on to the widget.
    if ((key != Qt::Key_Escape && key != Qt::Key_Back) || !target || target->window() != _overlay->window()) {
      return false;
    }
    auto close = _close;  // closing may delete this watch with its overlay
    if (close) {
      close();
    }
    return true;
  }

 private:
  QPointer<QWidget> _overlay;
  std::function<void()> _close;
};

}  // namespace

void closeOnEscape(QWidget *overlay, std::function<void()> close) {
  if (overlay) {
    new EscapeCloser(overlay, std::move(close));
  }
}

}  // namespace ui_widgets
