#pragma once

#include <QObject>

#include <functional>

// A controller's "refresh after the frame": the request runs once the frame being
// built is done; requests made meanwhile join the one already waiting. It is a
// member of its context, so it never outlives the object it refreshes.
class FrameRefresh {
 public:
  void request(QObject *context, std::function<void()> refresh);

 private:
  bool _queued = false;
};
