/*
 * Draws and handles a flat button in two shapes: a round arrow when the label is empty, otherwise
 * a row with an optional icon, the label and an arrow at the right. Hover and label changes only
 * set state and ask for a repaint, and paintEvent picks the shape from that state. A left click
 * ends in press(), which runs the stored callback.
 */
#include "maintenance/ui/maintenance_action_button.h"

#include "shell/widgets/ui_style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace maintenance_ui {

namespace {

constexpr QRgb kActionButtonBack = 0xFF3A3938;
constexpr QRgb kActionButtonHover = 0xFF4A4948;

// Draws two strokes that meet at the tip. With size 5 the open ends lie 2.5 behind the tip and 5
// above and below it.
void paintActionArrow(QPainter &painter, QPointF tip, bool forward, qreal size) {
  const qreal dx = forward ? -size / 2 : size / 2;
  QPainterPath path;
  path.moveTo(tip.x() + dx, tip.y() - size);
  path.lineTo(tip);
  path.lineTo(tip.x() + dx, tip.y() + size);
  painter.drawPath(path);
}

void paintCalendarGlyph(QPainter &painter, const QRectF &box) {
  painter.drawRoundedRect(box.adjusted(1, 2, -1, -1), 2, 2);
  painter.drawLine(QPointF(box.left() + 1, box.top() + 6), QPointF(box.right() - 1, box.top() + 6));
  painter.drawLine(QPointF(box.left() + 5, box.top()), QPointF(box.left() + 5, box.top() + 4));
  painter.drawLine(QPointF(box.right() - 5, box.top()), QPointF(box.right() - 5, box.top() + 4));
}

}  // namespace

MaintenanceActionButton::MaintenanceActionButton(QString label, std::function<void()> onPressed,
                                                 QWidget *parent)
    : QWidget(parent), _label(std::move(label)), _onPressed(std::move(onPressed)) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

void MaintenanceActionButton::setLabel(QString label) {
  _label = std::move(label);
  update();
}

void MaintenanceActionButton::press() {
  // A button may be built without a callback and get one later; until then a press does nothing.
  if (_onPressed) {
    _onPressed();
  }
}

void MaintenanceActionButton::mouseReleaseEvent(QMouseEvent *event) {
  // Qt sends the release to the widget that was pressed even if the pointer has left it. The rect
  // test lets the user cancel by dragging off.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    press();
  }
}

void MaintenanceActionButton::enterEvent(QEnterEvent *event) {
  _hovered = true;
  update();
  QWidget::enterEvent(event);
}

void MaintenanceActionButton::leaveEvent(QEvent *event) {
  _hovered = false;
  update();
  QWidget::leaveEvent(event);
}

void MaintenanceActionButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset keeps the antialiased edge inside the widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(_hovered ? kActionButtonHover : kActionButtonBack));
  if (_label.isEmpty()) {
    // A round step button.
    painter.drawEllipse(box);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // Anything but back points forward, including the default none.
    const bool forward = _glyph != Glyph::back;
    // The tip sits 3 off the centre and the arms reach 2.5 back from it, so the arrow looks
    // centred in the circle.
    paintActionArrow(painter, box.center() + QPointF(forward ? 3 : -3, 0), forward, 5);
    return;
  }
  painter.drawRoundedRect(box, 8, 8);
  qreal x = 12;
  const qreal mid = height() / 2.0;
  // An SVG asset takes precedence over the calendar glyph. Either one moves the label from 12 to
  // 47, so labelled rows line up whichever icon they have.
  if (!_svgAsset.isEmpty()) {
    QSvgRenderer svg(QStringLiteral(":/") + _svgAsset);
    svg.render(&painter, QRectF(x, mid - 12.5, 25, 25));
    x += 25 + 10;
  } else if (_glyph == Glyph::calendar) {
    painter.setPen(QPen(Qt::white, 1.6));
    painter.setBrush(Qt::NoBrush);
    paintCalendarGlyph(painter, QRectF(x + 3, mid - 9, 18, 18));
    x += 25 + 10;
  }
  painter.setPen(Qt::white);
  // Rows at least 40 high get the larger font.
  painter.setFont(ui_widgets::uiFont(height() >= 40 ? 15 : 13, 500));
  // The last 30 pixels are kept free for the arrow, whose tip is 14 from the right edge.
  painter.drawText(QRectF(x, 0, width() - x - 30, height()), Qt::AlignLeft | Qt::AlignVCenter, _label);
  painter.setPen(QPen(QColor::fromRgba(ui_widgets::colors::iconGrey), 1.8, Qt::SolidLine, Qt::RoundCap));
  paintActionArrow(painter, QPointF(width() - 14, mid), true, 5);
}

}  // namespace maintenance_ui
