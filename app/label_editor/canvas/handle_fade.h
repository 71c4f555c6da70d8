#pragma once

#include "core/timer.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class HandleFadeTick;

// The fade of one element's handles: a number that moves to a target over a time span
// (ease-out quad), sampled from the clock seam. It moves on the frames of a shared
// HandleFadeTick; without one it jumps to its target.
class HandleFade {
 public:
  explicit HandleFade(std::function<void(qreal)> onValue, qreal value = 0);
  ~HandleFade();
  HandleFade(const HandleFade &) = delete;
  HandleFade &operator=(const HandleFade &) = delete;

  // Moves from the current value to target over durationMs on the tick's frames.
  void animateTo(qreal target, qint64 durationMs, HandleFadeTick *tick);
  qreal value() const { return _value; }
  bool isRunning() const { return !_tick.isNull(); }

 private:
  friend class HandleFadeTick;
  // The value at nowMs, told to the listener; true once the target is reached.
  bool step(qint64 nowMs);
  void leaveTick();

  std::function<void(qreal)> _onValue;
  qreal _from = 0;
  qreal _to = 0;
  qreal _value = 0;
  qint64 _startMs = 0;
  qint64 _durationMs = 0;
  QPointer<HandleFadeTick> _tick;
  // The fade's entry in its tick's list.
  size_t _slot = 0;
};

// One frame timer for every running fade of a canvas: a band that takes in hundreds of
// elements starts hundreds of fades, not hundreds of timers. Frames come every 16 ms
// through the clock seam, and the frame that ends a fade falls exactly on its end.
class HandleFadeTick : public QObject {
  Q_OBJECT

 public:
  explicit HandleFadeTick(QObject *parent = nullptr);
  ~HandleFadeTick() override;

  static constexpr qint64 FrameMs = 16;
  int runningCount() const;

 private:
  friend class HandleFade;
  void add(HandleFade *fade);
  void remove(HandleFade *fade);
  void frame();
  void scheduleFrame(qint64 nowMs);

  // Each fade knows its entry: a fade that stops empties it at once (a band letting go
  // of hundreds of elements stops hundreds), and the frame drops the empty entries.
  std::vector<HandleFade *> _running;
  int _count = 0;
  bool _inFrame = false;
  core::Timer _timer;
};
