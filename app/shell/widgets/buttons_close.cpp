/*
 * Draws a red disc in the middle of the widget and lays the cross over it at the opacity of the
 * highlight.
 */
#include "shell/widgets/buttons_close.h"

#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QPainter>

namespace ui_widgets {

WidgetButtonClose::WidgetButtonClose(Params params, QWidget *parent)
    : FocusableControl(HoverRule::RequestFocus, true, parent), _params(std::move(params)) {
  // Only an initial size, not a fixed one, so paintEvent() takes the centre from the current width
  // and height.
  resize(30, 30);
  setCursor(Qt::PointingHandCursor);
}

void WidgetButtonClose::activate() {
  if (auto onPressed = _params.onPressed) {
    onPressed();
  }
}

void WidgetButtonClose::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (isPressed()) {
    p.setOpacity(0.6);
  }
  const QPointF centre(width() / 2.0, height() / 2.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(colors::closeRed));
  p.drawEllipse(centre, 7, 7);
  if (glyphOpacity() > 0) {
    // Multiplied, so that the dimming of a press is kept: 0.6 * 0.99 = 0.594.
    p.setOpacity(p.opacity() * glyphOpacity());
    paintIcon(p, QStringLiteral("assets/pages/qv_script/close.svg"),
              QRectF(centre - QPointF(7, 7), QSizeF(14, 14)), Qt::white);
  }
}

}  // namespace ui_widgets
