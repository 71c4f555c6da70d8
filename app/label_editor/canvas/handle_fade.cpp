/*
 * Moves handle fade values along an ease-out curve, many fades sharing one single-shot timer.
 * animateTo() enters a fade in the tick's list, each frame steps the running fades and reports
 * their values, and finished ones drop out. Listeners may start or stop fades during a frame,
 * which shapes the order of steps here.
 */
#include "label_editor/canvas/handle_fade.h"

#include "core/clock.h"

#include <algorithm>

HandleFade::HandleFade(std::function<void(qreal)> onValue, qreal value)
    : _onValue(std::move(onValue)), _from(value), _to(value), _value(value) {}

HandleFade::~HandleFade() {
  leaveTick();
}

void HandleFade::leaveTick() {
  if (HandleFadeTick *tick = _tick.data())
    tick->remove(this);
  _tick.clear();
}

void HandleFade::animateTo(qreal target, qint64 durationMs, HandleFadeTick *tick) {
  // Starting from the current value lets a running fade change target without a jump.
  _from = _value;
  _to = target;
  if (durationMs <= 0 || !tick || _value == target) {
    leaveTick();
    if (_value != target) {
      _value = target;
      _onValue(_value);
    }
    return;
  }
  _startMs = core::clock().nowMs();
  _durationMs = durationMs;
  // Already listed: the next frame picks up the new start, target and duration.
  if (_tick.data() == tick)
    return;
  leaveTick();
  _tick = tick;
  tick->add(this);
}

bool HandleFade::step(qint64 nowMs) {
  // Halfway through, t = 0.5 gives eased = 0.75.
  const qreal t = std::clamp(qreal(nowMs - _startMs) / qreal(_durationMs), qreal(0), qreal(1));
  // Ease-out quad, as QEasingCurve::OutQuad has it.
  const qreal eased = -t * (t - 2);
  _value = t >= 1 ? _to : _from + (_to - _from) * eased;
  const bool done = t >= 1;
  // Cleared before the listener runs: if it calls animateTo() again, the fade gets a new entry
  // instead of relying on the one frame() is about to empty.
  if (done)
    _tick.clear();
  _onValue(_value);
  return done;
}

HandleFadeTick::HandleFadeTick(QObject *parent) : QObject(parent), _timer(this) {
  _timer.setSingleShot(true);
  connect(&_timer, &core::Timer::timeout, this, &HandleFadeTick::frame);
}

HandleFadeTick::~HandleFadeTick() {
  // Fades still running stay where they are.
  for (HandleFade *fade : _running)
    if (fade)
      fade->_tick.clear();
}

int HandleFadeTick::runningCount() const {
  return _count;
}

void HandleFadeTick::add(HandleFade *fade) {
  fade->_slot = _running.size();
  _running.push_back(fade);
  ++_count;
  // A frame already waiting comes within 16 ms and finds the new fade too.
  if (!_inFrame && !_timer.isActive())
    scheduleFrame(core::clock().nowMs());
}

void HandleFadeTick::remove(HandleFade *fade) {
  // A stale slot must not empty another fade's entry.
  if (fade->_slot >= _running.size() || _running[fade->_slot] != fade)
    return;
  _running[fade->_slot] = nullptr;
  --_count;
  if (!_inFrame && _count == 0) {
    _running.clear();
    _timer.stop();
  }
}

void HandleFadeTick::frame() {
  const qint64 now = core::clock().nowMs();
  // While set, remove() only empties entries and add() only appends, so the index loop stays
  // valid.
  _inFrame = true;
  // Fades started by a listener during the frame join it at their start.
  for (size_t i = 0; i < _running.size(); ++i)
    if (HandleFade *fade = _running[i]; fade && fade->step(now)) {
      _running[i] = nullptr;
      --_count;
    }
  _inFrame = false;
  _running.erase(std::remove(_running.begin(), _running.end(), nullptr), _running.end());
  // Erasing shifts entries; with old slots remove() would miss its fade and leave a dangling
  // pointer.
  for (size_t i = 0; i < _running.size(); ++i)
    _running[i]->_slot = i;
  scheduleFrame(now);
}

void HandleFadeTick::scheduleFrame(qint64 nowMs) {
  if (_count == 0) {
    _timer.stop();
    return;
  }
  // The next frame in 16 ms, or sooner where a fade ends before that.
  qint64 next = FrameMs;
  // A 100 ms fade at 96 ms asks for a frame in 4 ms; an overdue one asks for 0.
  for (const HandleFade *fade : _running)
    if (fade)
      next = std::min(next, std::max<qint64>(0, fade->_durationMs - (nowMs - fade->_startMs)));
  _timer.start(next);
}
