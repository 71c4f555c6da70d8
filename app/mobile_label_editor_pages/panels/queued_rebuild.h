#pragma once

#include <QMetaObject>
#include <QObject>

#include <utility>

// A panel's rebuild on the next turn of the event loop, once however often it is asked
// for, and only after the panel was first built (before that its build is still to come).
class QueuedRebuild {
 public:
  void markBuilt() { _built = true; }
  bool isBuilt() const { return _built; }
  template <class Rebuild>
  void request(QObject *owner, Rebuild rebuild) {
    if (_queued || !_built) {
      return;
    }
    _queued = true;
    QMetaObject::invokeMethod(
        owner,
        [this, rebuild = std::move(rebuild)] {
          _queued = false;
          rebuild();
        },
        Qt::QueuedConnection);
  }

 private:
  bool _built = false;
  bool _queued = false;
};
