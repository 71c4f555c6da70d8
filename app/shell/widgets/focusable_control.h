#pragma once

#include "shell/widgets/clock_animation.h"

#include <QWidget>

class QKeyEvent;

namespace ui_widgets {

// Main Enter or Space going down (auto-repeats too); the keypad's Enter is not one.
bool isActivationKey(const QKeyEvent &event);

// The shared behaviour of the focusable buttons: a highlight driven by the mouse (and
// for some by the keyboard focus) with its focus-ring animation, activation by click,
// Enter or Space, and the move of the keyboard focus to the next control afterwards.
class FocusableControl : public QWidget {
  Q_OBJECT

 public:
  // What the mouse coming over the control does.
  enum class HoverRule {
    RequestFocus,  // asks for the keyboard focus; highlighted when it then has it
    HighlightOnly  // highlighted without asking for the focus
  };

  bool isHighlighted() const { return _highlighted; }
  bool isPressed() const { return _pressed; }
  // The ring's outer diameter (18 at rest, 15 when highlighted) and its opacity;
  // the close button uses the opacity for its glyph.
  qreal ringDiameter() const { return _ringDiameter.value(); }
  qreal ringOpacity() const { return _ringOpacity.value(); }

  static constexpr qint64 RingResizeMs = 500;
  static constexpr qint64 RingFadeMs = 150;

 protected:
  FocusableControl(HoverRule hoverRule, bool highlightFollowsFocus, QWidget *parent);

  // Runs the control's action (onChanged / onPressed).
  virtual void activate() = 0;
  // Whether a point takes presses and shows the click cursor.
  virtual bool inPressArea(const QPointF &pos) const {
    Q_UNUSED(pos);
    return true;
  }
  // Told about every key event the control sees, and whether it handled it.
  virtual void keySeen(bool handled) { Q_UNUSED(handled); }

  // Draws the 2-pixel ring centred on the marker's centre.
  void paintRing(class QPainter &painter, const QPointF &centre) const;

  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  void setHighlighted(bool highlighted);
  void runActivation(bool moveFocus);

  HoverRule _hoverRule;
  bool _highlightFollowsFocus;
  bool _highlighted = false;
  bool _pressed = false;
  ClockAnimation _ringDiameter{18};
  ClockAnimation _ringOpacity{0};
};

}  // namespace ui_widgets
