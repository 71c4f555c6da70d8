#pragma once

#include "core/clock.h"
#include "mobile_label_editor/mobile_editor_screen.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QWidget;

// Frames of the phone editor (held by the controller, not by a widget): callbacks run after the watched
// widget's next paint, or 16 ms on the clock after they were asked for when nothing paints (a hidden window
// still progresses). A frame is being built from the watched widget's layout request or paint until the
// event loop is back (what it posted meanwhile runs after that).
class PhoneFrameScheduler : public QObject, public FrameScheduler {
  Q_OBJECT

 public:
  static constexpr qint64 kFallbackMs = 16;

  explicit PhoneFrameScheduler(QWidget *painted = nullptr);
  // The widget whose paints count as frames.
  void setPainted(QWidget *painted);
  ~PhoneFrameScheduler() override;

  void postFrame(std::function<void()> fn) override;
  void endOfFrame(std::function<void()> fn) override;
  void requestFrame() override;
  bool isBuildingFrame() const override { return _building; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void armFallback();
  void runPending();
  // Runs the callbacks taken from a scheduler, which one of them may delete: what follows
  // them reaches it through self alone, which is null once it is gone.
  static void runCallbacks(QPointer<PhoneFrameScheduler> self, std::vector<std::function<void()>> callbacks);

  QPointer<QWidget> _painted;
  std::vector<std::function<void()>> _pending;
  core::TimerId _fallback = 0;
  bool _runQueued = false;
  bool _building = false;
};
