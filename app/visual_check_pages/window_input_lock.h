#pragma once

#include <QPointer>
#include <QWidget>

namespace visual_check {

// Locks a window for as long as it lives: a clear pane over the whole window takes every
// press, key and wheel turn, so nothing behind it runs while a platform dialog (a window
// of its own) is open. The window may go first; the pane goes with it.
class WindowInputLock {
 public:
  explicit WindowInputLock(QWidget *window);
  ~WindowInputLock();
  WindowInputLock(const WindowInputLock &) = delete;
  WindowInputLock &operator=(const WindowInputLock &) = delete;

  // The pane, while the window and the lock live.
  QWidget *pane() const { return _pane.data(); }

 private:
  QPointer<QWidget> _pane;
};

}  // namespace visual_check
