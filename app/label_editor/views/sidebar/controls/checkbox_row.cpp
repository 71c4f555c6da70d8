/*
 * Paints a check box with its caption and turns a left click anywhere on the row into a callback
 * with the negated value. The row does not change its own value on a click: the owner decides and
 * answers with setValue(), which repaints but reports nothing, so the two cannot call each other
 * in a loop.
 */
#include "label_editor/views/sidebar/controls/checkbox_row.h"

#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
constexpr QRgb checkboxLight = 0xFFE6E6E6;
constexpr QRgb checkboxDim = 0xFF6B6B6B;
constexpr QRgb checkboxOnFill = 0xFF8CA1BF;
}  // namespace

CheckboxRow::CheckboxRow(QString caption, bool value, std::function<void(bool)> onChanged, bool enabled,
                         qreal width, qreal height, QWidget *parent)
    : QWidget(parent),
      _caption(std::move(caption)),
      _value(value),
      _onChanged(std::move(onChanged)),
      _enabled(enabled) {
  // Never narrower than its caption: a longer translation ("Zamknout polohu") stays whole.
  const qreal captionWidth =
      BoxLeft + BoxSize + CaptionGap + QFontMetricsF(ui_widgets::uiFont(12, 500)).horizontalAdvance(_caption);
  // Rounded up, since rounding down could cut the end of the caption.
  setFixedSize(int(std::ceil(std::max(width, captionWidth))), qRound(height));
  setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CheckboxRow::setValue(bool value) {
  if (value != _value) {
    _value = value;
    update();
  }
}

QRectF CheckboxRow::boxRect() const {
  // The scaled box is centred in its 18-unit place: the side is 13.5, the inset 2.25, so it starts
  // at (12.25, 4.25).
  const qreal side = BoxSize * BoxScale;
  const qreal inset = (BoxSize - side) / 2;
  return QRectF(BoxLeft + inset, BoxTop + inset, side, side);
}

void CheckboxRow::mouseReleaseEvent(QMouseEvent *event) {
  // A disabled row stays an enabled widget for Qt and still receives clicks, so they are dropped
  // here.
  if (!_enabled || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
    return;
  }
  if (_onChanged) {
    _onChanged(!_value);
  }
}

void CheckboxRow::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = QColor::fromRgba(_enabled ? checkboxLight : checkboxDim);
  const QRectF box = boxRect();
  if (_value) {
    p.setPen(Qt::NoPen);
    p.setBrush(_enabled ? QColor::fromRgba(checkboxOnFill) : ink);
    p.drawRoundedRect(box, 2, 2);
    QPainterPath tick;
    tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
    tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.3);
    p.setPen(QPen(QColor(0x2F, 0x2E, 0x2D), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
  } else {
    p.setPen(QPen(ink, 1.2));
    p.setBrush(Qt::NoBrush);
    // Moving the edge in by half the pen width of 1.2 keeps the outline within the box.
    p.drawRoundedRect(box.adjusted(0.6, 0.6, -0.6, -0.6), 2, 2);
  }
  p.setPen(ink);
  p.setFont(ui_widgets::uiFont(12, 500));
  const qreal left = BoxLeft + BoxSize + CaptionGap;
  // The text area is 2 * 2 + 18 = 22 high whatever the row's height, so the caption is centred at
  // y 11, the middle of the box.
  p.drawText(QRectF(left, 0, width() - left, BoxTop * 2 + BoxSize),
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, _caption);
}
