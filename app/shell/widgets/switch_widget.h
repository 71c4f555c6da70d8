#pragma once

#include "shell/widgets/clock_animation.h"

#include <QColor>
#include <QWidget>

#include <functional>

namespace ui_widgets {

class DesignUnits;

// The on/off switch: a track in the accent colour (on) or dark grey (off) with a white
// knob. It keeps no value of its own: a tap calls onTap, and the caller changes its
// setting and sets the new value, which slides the knob over in 250 ms.
class SwitchWidget : public QWidget {
  Q_OBJECT

 public:
  // The geometry in pixels.
  struct Geometry {
    qreal trackWidth = 42;
    qreal trackHeight = 26;
    qreal knobSide = 19;
    qreal knobInset = 4;
  };
  // The phone's switch, in design units: track 42 w x 26 h, knob min(19 w, 19 h), inset 4 w.
  static Geometry phoneGeometry(const DesignUnits &units);

  static constexpr qint64 KnobMs = 250;

  SwitchWidget(Geometry geometry, bool value, QWidget *parent = nullptr);

  // The caller's value; a change moves the knob (the track colour changes at once).
  void setValue(bool value);
  bool value() const { return _value; }
  std::function<void()> onTap;

  qreal knobLeft() const { return _knob.value(); }
  qreal knobLeftFor(bool value) const;
  QColor trackColor() const;
  bool isPressed() const { return _pressed; }
  const Geometry &switchGeometry() const { return _geometry; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  Geometry _geometry;
  bool _value = false;
  bool _pressed = false;
  ClockAnimation _knob;
};

}  // namespace ui_widgets
