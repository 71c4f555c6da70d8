/*
 * Gathers mouse, keyboard and focus events into two states, highlighted and pressed, and calls the
 * subclass's activate() on a completed click or an activation key. Highlight changes go through
 * setHighlighted(), which starts the ring's size and opacity animations; their steps repaint the
 * control. Only a key activation passes the focus on to the next control; a click does not.
 */
#include "shell/widgets/focusable_control.h"

#include "shell/widgets/ui_style.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace ui_widgets {

bool isActivationKey(const QKeyEvent &event) {
  if (event.type() != QEvent::KeyPress || event.modifiers().testFlag(Qt::KeypadModifier)) {
    return false;
  }
  return event.key() == Qt::Key_Return || event.key() == Qt::Key_Space;
}

FocusableControl::FocusableControl(HoverRule hoverRule, bool highlightFollowsFocus, QWidget *parent)
    : QWidget(parent), _hoverRule(hoverRule), _highlightFollowsFocus(highlightFollowsFocus) {
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, mouseMoveEvent would come only with a button held and the cursor would not
  // follow the press area.
  setMouseTracking(true);
  connect(&_ringDiameter, &ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  connect(&_ringOpacity, &ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void FocusableControl::setHighlighted(bool highlighted) {
  // Hover and focus can both report the same change; returning here keeps the animations from
  // restarting.
  if (_highlighted == highlighted) {
    return;
  }
  _highlighted = highlighted;
  _ringDiameter.animateTo(highlighted ? 15 : 18, RingResizeMs, easeOutQuint());
  _ringOpacity.animateTo(highlighted ? 0.99 : 0, RingFadeMs);
  update();
}

void FocusableControl::paintRing(QPainter &painter, const QPointF &centre) const {
  if (ringOpacity() <= 0) {
    return;
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(ringOpacity());
  painter.setPen(QPen(QColor::fromRgba(colors::focusRing), 2));
  painter.setBrush(Qt::NoBrush);
  // The border lies inside the ring's outer diameter.
  const qreal r = ringDiameter() / 2 - 1;
  // Half of the 2-pixel pen lies outside the path: diameter 18 gives r = 8 and an outer edge at 9.
  painter.drawEllipse(centre, r, r);
  painter.restore();
}

void FocusableControl::runActivation(bool moveFocus) {
  // The action may rebuild or remove this control.
  QPointer<FocusableControl> self(this);
  activate();
  if (moveFocus && self) {
    self->focusNextChild();
  }
}

void FocusableControl::keyPressEvent(QKeyEvent *event) {
  if (!isActivationKey(*event)) {
    keySeen(false);
    event->ignore();
    return;
  }
  event->accept();
  // Reported before the action, because the control may be gone once runActivation returns.
  keySeen(true);
  runActivation(true);
}

void FocusableControl::keyReleaseEvent(QKeyEvent *event) {
  // Key-ups never activate; they are left to other controls.
  keySeen(false);
  event->ignore();
}

void FocusableControl::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  if (_hoverRule == HoverRule::RequestFocus) {
    setFocus(Qt::MouseFocusReason);
    // The focus may not arrive, for instance while the window is inactive, so the highlight waits
    // for this check.
    if (hasFocus()) {
      setHighlighted(true);
    }
  } else {
    setHighlighted(true);
  }
}

void FocusableControl::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  setHighlighted(false);
}

void FocusableControl::focusInEvent(QFocusEvent *event) {
  QWidget::focusInEvent(event);
  if (_highlightFollowsFocus) {
    setHighlighted(true);
  }
}

void FocusableControl::focusOutEvent(QFocusEvent *event) {
  QWidget::focusOutEvent(event);
  if (_highlightFollowsFocus) {
    setHighlighted(false);
  }
}

void FocusableControl::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && inPressArea(event->position())) {
    _pressed = true;
    update();
    event->accept();
    return;
  }
  event->ignore();
}

void FocusableControl::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !_pressed) {
    event->ignore();
    return;
  }
  _pressed = false;
  update();
  event->accept();
  // The default inPressArea accepts any point, so rect() is what rules out a release dragged off
  // the control.
  if (rect().contains(event->position().toPoint()) && inPressArea(event->position())) {
    runActivation(false);
  }
}

void FocusableControl::mouseMoveEvent(QMouseEvent *event) {
  setCursor(inPressArea(event->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
  QWidget::mouseMoveEvent(event);
}

}  // namespace ui_widgets
