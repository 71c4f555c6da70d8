#pragma once

#include "shell/widgets/clock_animation.h"

#include <QTransform>
#include <QWidget>

namespace ui_widgets {

class OverlaySlot;

// What the pop-up menus share: they cover the window (a click beside the menu closes
// it), open by scaling about a corner along the pop-up curve at full opacity, and
// close by scaling back and fading, removed from their slot 350 ms after the close.
class PopupMenuBase : public QWidget {
  Q_OBJECT

 public:
  // The menu's shown flag: drawn at 0.99 when set, fading to 0 when cleared.
  bool isShownFlag() const { return _shown; }
  bool isClosing() const { return _closing; }
  // The animation value, 0.5 to 1, and the scale it gives.
  qreal animationValue() const { return _value.value(); }
  qreal menuScale() const;
  qreal menuOpacity() const { return _opacity.value(); }

  static constexpr qint64 HideAfterMs = 87;
  static constexpr qint64 RemoveAfterMs = 350;
  static constexpr qint64 FadeOutMs = 350;

 protected:
  PopupMenuBase(OverlaySlot *slot, qint64 durationMs, QWidget *parent);

  // Opening: the value runs from 0.5 to 1 and the menu is shown at once.
  void buildIn();
  // Closing: the value runs back; 87 ms later the menu fades out.
  void buildOut();
  // Starts the close and removes the menu from its slot 350 ms later.
  void closeAndRemove();
  // The transform that scales the menu about anchor (window coordinates).
  QTransform menuTransform(const QPointF &anchor) const;
  // Scroll offset of a box whose rows need more room than it has.
  qreal scrollOffset() const { return _scroll; }
  void scrollBy(qreal delta, qreal contentHeight, qreal boxHeight);

 private:
  OverlaySlot *_slot;
  qint64 _durationMs;
  bool _shown = false;
  bool _closing = false;
  qreal _scroll = 0;
  ClockAnimation _value{0.5};
  ClockAnimation _opacity{0};
};

}  // namespace ui_widgets
