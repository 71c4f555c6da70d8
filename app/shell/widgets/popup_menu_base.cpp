/*
 * Runs the opening, closing and scrolling that pop-up menus share. One animation drives the scale
 * and another the opacity, and each change of either repaints the widget.
 */
#include "shell/widgets/popup_menu_base.h"

#include "core/clock.h"
#include "shell/widgets/overlay_slot.h"

#include <QPointer>

namespace ui_widgets {

PopupMenuBase::PopupMenuBase(OverlaySlot *slot, qint64 durationMs, QWidget *parent)
    : QWidget(parent), _slot(slot), _durationMs(durationMs) {
  setMouseTracking(true);
  connect(&_value, &ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  connect(&_opacity, &ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

qreal PopupMenuBase::menuScale() const {
  return popupScaleCurve().valueForProgress(_value.value());
}

void PopupMenuBase::buildIn() {
  _value.setValue(0.5);
  _value.animateTo(1, _durationMs);
  _shown = true;
  // Set without animating, so the menu is visible from the first frame while it still grows.
  _opacity.setValue(0.99);
  update();
}

void PopupMenuBase::buildOut() {
  _value.animateTo(0.5, _durationMs);
  core::clock().callAfter(HideAfterMs, this, [this] {
    _shown = false;
    _opacity.animateTo(0, FadeOutMs, easeOutCubic());
    update();
  });
}

void PopupMenuBase::closeAndRemove() {
  // Set before the animation and never cleared, so subclasses can refuse input from here on.
  _closing = true;
  buildOut();
  OverlaySlot *slot = _slot;
  core::clock().callAfter(RemoveAfterMs, this, [slot] {
    if (slot) {
      slot->hideOverlay();
    }
  });
}

// Qt applies the last step first: the anchor moves to the origin, the scale acts, and the anchor
// moves back, so that point stays fixed.
QTransform PopupMenuBase::menuTransform(const QPointF &anchor) const {
  const qreal s = menuScale();
  QTransform t;
  t.translate(anchor.x(), anchor.y());
  t.scale(s, s);
  t.translate(-anchor.x(), -anchor.y());
  return t;
}

void PopupMenuBase::scrollBy(qreal delta, qreal contentHeight, qreal boxHeight) {
  // With content 300 high in a box of 200 the offset stays within 0 to 100; content that fits
  // forces it to 0.
  _scroll = qBound<qreal>(0, _scroll + delta, qMax<qreal>(0, contentHeight - boxHeight));
  update();
}

}  // namespace ui_widgets
