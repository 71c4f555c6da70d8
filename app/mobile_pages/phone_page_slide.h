#pragma once

#include "shell/widgets/clock_animation.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>

class QWidget;

// The iOS-style slide of the phone shell's page stack. A push slides the new page in
// from the right edge, a shadow at its left edge, over the page it covers, which moves
// a third of the width to the left under a darkening shade; a pop plays the same
// picture backwards. The page on top of the stack after the change is the real widget
// at the place it is painted, so it takes taps, keys and focus from the first frame;
// the page that goes away is a snapshot that takes no input. Time runs on the clock
// seam: a test steps the slide with a manual clock.
class PhonePageSlide : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 DurationMs = 500;

  // host: the widget whose whole area the pages fill.
  explicit PhonePageSlide(QWidget *host);
  ~PhonePageSlide() override;

  // incoming: the new current page, already shown; covered: how the page it covers
  // looked. A running slide ends first.
  void pushed(QWidget *incoming, const QPixmap &covered);
  // left: the popped page (about to be destroyed), leaving: how it looked; uncovered:
  // the new current page, already shown. A pop of the page that is still sliding in
  // turns its slide back from where it stands; any other running slide ends first.
  void popped(const QWidget *left, const QPixmap &leaving, QWidget *uncovered);
  // Puts every page at its place at once.
  void finish();
  bool isRunning() const { return _kind != Kind::none; }

  // Puts the pages back where the slide paints them (the host's layout calls this
  // after it has placed its pages).
  void placeLivePage();

 private:
  enum class Kind { none, push, pop };
  class Snapshot;
  class Shade;

  void start(Kind kind, QWidget *live, const QPixmap &other);
  void place();
  QRect area() const;
  QWidget *topPiece() const;
  QWidget *bottomPiece() const;

  QWidget *_host;
  ui_widgets::ClockAnimation _progress;  // 1: the top page in place, 0: off the right edge
  Kind _kind = Kind::none;
  bool _forwardCurves = true;  // the curves of the run that set out from rest
  QPointer<QWidget> _live;
  Snapshot *_snapshot = nullptr;
  Shade *_shade = nullptr;
};
