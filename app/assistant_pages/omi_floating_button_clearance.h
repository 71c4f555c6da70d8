#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSizeF>

class QWidget;

// Where the assistant's floating button may rest: a spot near its corner anchor that
// covers none of the window's controls, and a watch telling when the window's
// controls may have changed (a page shown or hidden).
namespace omi_floating_button {

// A control the user operates: a button, field, slider, list or anything that shows
// the hand or text cursor, enabled and not hidden.
bool isControl(const QWidget *widget);

// The parts of window's controls that can be seen (each clipped by its parents), with
// the control areas that widgets name for what they draw themselves, in window
// coordinates, leaving out except and what lies inside it.
QList<QRect> controlRects(const QWidget *window, const QWidget *except);

// The top-left corner nearest to anchor, up and to the left of it (only up when
// fixedX) but not left of leftmost, in 10 px steps, where a shape of that size covers
// none of controls; the anchor itself when there is no such corner.
QPointF clearSpot(QPointF anchor, QSizeF shape, bool fixedX, double leftmost, const QList<QRect> &controls);

// Tells, once per pass of the event loop, that a widget inside window was shown or
// hidden.
class WindowContentWatch : public QObject {
  Q_OBJECT

 public:
  WindowContentWatch(QWidget *window, const QWidget *except, QObject *parent);
  ~WindowContentWatch() override;

 signals:
  void changed();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QPointer<QWidget> _window;
  QPointer<const QWidget> _except;
  bool _queued = false;
};

}  // namespace omi_floating_button
