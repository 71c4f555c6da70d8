/*
 * Draws a small two-state switch and reports clicks on it. The position is fixed at construction:
 * a click hands the opposite value to the callback, and nothing here stores it, so the owner must
 * build a new switch to show the change.
 */
#include "settings_pages/half_switch.h"

#include "settings_pages/show_tips.h"

#include "shell/widgets/ui_style.h"

#include <QMouseEvent>
#include <QPainter>

namespace settings_pages {

HalfSwitch::HalfSwitch(Params params, QWidget *parent) : QWidget(parent), _params(std::move(params)) {
  setCursor(_params.operable ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
  setFixedSize(sizeHint());
  setAttribute(Qt::WA_Hover);
}

HalfSwitch::~HalfSwitch() {
  // A card rebuilt under the pointer must not leave its tip behind.
  if (_tipShown) {
    showTips::hideOverlay();
  }
}

QSize HalfSwitch::sizeHint() const {
  // At the default scale, 30.6 by 18.6 is rounded to 31 by 19 pixels.
  return QSize(qRound(51 * _params.scale), qRound(31 * _params.scale));
}

void HalfSwitch::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (!_params.operable) {
    p.setOpacity(0.5);
  }
  const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(Qt::NoPen);
  p.setBrush(_params.on ? QColor::fromRgba(ui_widgets::colors::orange)
                        : QColor::fromRgba(ui_widgets::colors::disabledFill));
  p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
  // The knob leaves 1.5 pixels free above and below. A widget 19 high has a track of 18 and a knob
  // of 15.
  const qreal knob = track.height() - 3;
  const qreal x = _params.on ? track.right() - knob - 1.5 : track.left() + 1.5;
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(x, track.top() + 1.5, knob, knob));
}

void HalfSwitch::mouseReleaseEvent(QMouseEvent *event) {
  // The release must fall inside the switch, so dragging off before letting go cancels the click.
  if (_params.operable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      _params.onChanged) {
    _params.onChanged(!_params.on);
  }
}

void HalfSwitch::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  if (!_params.operable) {
    showTips::showOverlay(this, _params.unsupportedTip);
    // The flag lets the switch hide the tip only if it was the one to show it.
    _tipShown = true;
  }
}

void HalfSwitch::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  if (_tipShown) {
    showTips::hideOverlay();
    _tipShown = false;
  }
}

}  // namespace settings_pages
