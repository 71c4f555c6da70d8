#pragma once

// What the editor controller needs of the screen, without widgets: the pages module
// implements these interfaces and tests script them.

#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

// Callbacks after the next frame. The pages module runs them after the phone window's
// next paint, or after 16 ms on the clock when nothing paints.
class FrameScheduler {
 public:
  virtual ~FrameScheduler() = default;
  // Runs fn after the next frame has been drawn.
  virtual void postFrame(std::function<void()> fn) = 0;
  // Runs fn at the end of the current frame.
  virtual void endOfFrame(std::function<void()> fn) = 0;
  // Asks for a frame, so that a pending callback is reached.
  virtual void requestFrame() = 0;
  // True while the page lays out or paints a frame: a view that would change what it
  // shows then waits for postFrame instead.
  virtual bool isBuildingFrame() const { return false; }
};

// Frames by hand: pump() draws one frame and runs what was registered before it.
class ManualFrameScheduler : public FrameScheduler {
 public:
  void postFrame(std::function<void()> fn) override { _pending.push_back(std::move(fn)); }
  void endOfFrame(std::function<void()> fn) override { _pending.push_back(std::move(fn)); }
  void requestFrame() override { ++framesRequested; }
  bool isBuildingFrame() const override { return buildingFrame; }
  // Runs the callbacks registered so far (not those they register); their count.
  int pump() {
    auto callbacks = std::move(_pending);
    _pending.clear();
    for (auto &fn : callbacks) {
      fn();
    }
    return int(callbacks.size());
  }
  int pendingCount() const { return int(_pending.size()); }
  int framesRequested = 0;
  // Set by a test to stand inside a frame's layout or paint.
  bool buildingFrame = false;

 private:
  std::vector<std::function<void()>> _pending;
};

// The application's primary focus. onChange runs on every change of it.
class FocusWatcher {
 public:
  virtual ~FocusWatcher() = default;
  // A focused element exists and takes input (a text field, not a plain container).
  virtual bool hasPrimaryInputFocus() const = 0;
  // Removes the primary focus.
  virtual void unfocus() = 0;
  std::function<void()> onChange;
};

// What the label is captured from: the card as drawn, without the selection layer.
class LabelCaptureTarget {
 public:
  virtual ~LabelCaptureTarget() = default;
  // The card's size in logical pixels; the capture is this size times the ratio.
  virtual QSizeF captureSize() const = 0;
  virtual QImage captureLabel(qreal pixelRatio) const = 0;
};

// The capture targets by the keys the editing pages attach to the controller.
namespace label_capture_targets {
void add(const QString &key, const LabelCaptureTarget *target);
void remove(const QString &key);
// The target of a key, or null.
const LabelCaptureTarget *find(const QString &key);
}  // namespace label_capture_targets
