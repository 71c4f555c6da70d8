#pragma once

#include "core/clock.h"

#include <QObject>

namespace core {

// A restartable single-shot or periodic timer over the clock seam, for code that
// would otherwise hold a QTimer.
class Timer : public QObject {
  Q_OBJECT

 public:
  explicit Timer(QObject *parent = nullptr);
  ~Timer() override;

  void setSingleShot(bool singleShot) { _singleShot = singleShot; }
  bool isSingleShot() const { return _singleShot; }
  void setInterval(qint64 ms) { _intervalMs = ms; }
  qint64 interval() const { return _intervalMs; }
  bool isActive() const { return _id != 0; }

  // (Re)starts the timer with its interval, or with ms when given.
  void start();
  void start(qint64 ms);
  void stop();

 signals:
  void timeout();

 private:
  void schedule();

  bool _singleShot = false;
  qint64 _intervalMs = 0;
  TimerId _id = 0;
  Clock *_clock = nullptr;
};

}  // namespace core
