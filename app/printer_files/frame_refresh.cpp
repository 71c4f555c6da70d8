/*
 * Queues a refresh through the event loop, with at most one waiting.
 */
#include "printer_files/frame_refresh.h"

#include <QMetaObject>

void FrameRefresh::request(QObject *context, std::function<void()> refresh) {
  if (_queued) {
    return;
  }
  _queued = true;
  QMetaObject::invokeMethod(
      context,
      [this, refresh = std::move(refresh)] {
        // Cleared first, so that refresh itself may request another one.
        _queued = false;
        refresh();
      },
      Qt::QueuedConnection);
}
