#pragma once

#include <qcoro/qcorotask.h>

// What the chat controller asks of the chat list: its scroll state and scrolling.
// The chat list installs one; without one nothing scrolls.
class OmiScrollPort {
 public:
  virtual ~OmiScrollPort() = default;
  // Number of scroll positions attached (exactly one when the list is on screen).
  virtual int positionCount() const = 0;
  virtual double offset() const = 0;
  virtual double maxExtent() const = 0;
  // Moves to offset over durationMs with an ease-in-out curve; a failure throws.
  virtual QCoro::Task<> animateTo(double offset, int durationMs) = 0;
  virtual void jumpTo(double offset) = 0;
};

// What the chat controller asks of the input box: give up the focus (closes the
// on-screen keyboard).
class OmiFocusPort {
 public:
  virtual ~OmiFocusPort() = default;
  virtual void unfocus() = 0;
};
