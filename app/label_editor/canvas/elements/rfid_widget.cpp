/*
 * Lays out and paints the badge in canvas units from the controller's position; the only state
 * kept here is the hover flag. The constructor and both change signals lead to followLabel, which
 * has the controller move to the label and calls sync only when position or bounds differ. rowRect
 * is the one source of the row's geometry: computeBounds reserves it and paintElement draws in it,
 * so a change to the layout belongs there.
 */
#include "label_editor/canvas/elements/rfid_widget.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "shell/widgets/icon_asset.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace rfid_badge {

constexpr double kIconSize = 40;
constexpr double kIconTop = 5;
constexpr double kTextGap = 6;
constexpr double kFontSize = 18;
// Room between the row's ends and the highlight border.
constexpr double kBorderPadding = 3;

// The size is in pixels, so it does not vary with a device's dpi. textWidth measures with this
// font and paintElement draws with it, so both must keep using it or the row is no longer centred.
QFont badgeFont() {
  QFont font = QGuiApplication::font();
  font.setFamilies({font.family(), QStringLiteral("noto sans")});
  font.setPixelSize(int(kFontSize));
  font.setWeight(QFont::Medium);
  return font;
}

// Text is measured on a fixed 96-dpi device, never the screen's.
double textWidth(const QString &text) {
  // Built on the first call and then kept: 3780 dots per metre times 0.0254 is about 96 dpi.
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
  }();
  return QFontMetricsF(badgeFont(), &device).horizontalAdvance(text);
}

}  // namespace rfid_badge

RfidWidget::RfidWidget(RfidWidgetController *controller, bool inPreview)
    : ElementItem(controller, inPreview), _controller(controller) {
  setAcceptHoverEvents(true);
  setCursor(Qt::PointingHandCursor);
  connect(controller, &WidgetSpecificController::changed, this, &RfidWidget::followLabel);
  if (LabelEditorController *owner = controller->labelEditorController())
    // Queued: the canvas lays the label out anew on the same signal first.
    connect(owner->settingsManager(), &LabelSettingsManager::changed, this, &RfidWidget::followLabel,
            Qt::QueuedConnection);
  followLabel();
  // The base measured itself before this class was built.
  sync();
}

// A null element counts as nothing to draw, so callers that test this first do not go on to read
// _controller.
bool RfidWidget::drawsNothing() const {
  return isInPreview() || !element() || !element()->isVisible();
}

void RfidWidget::followLabel() {
  if (drawsNothing())
    return;
  // Read before the controller moves, to compare afterwards. The bounds are compared too, because
  // a longer text can widen the row while the position stays the same.
  const QPointF before(_controller->xPos(), _controller->yPos());
  _controller->syncPositionToLabel();
  if (QPointF(_controller->xPos(), _controller->yPos()) != before || computeBounds() != canvasBounds())
    sync();
}

QString RfidWidget::badgeText() const {
  const QString data = _controller->displayCharTemplateData();
  return data.isEmpty() ? QStringLiteral("RFID") : QStringLiteral("RFID ") + data;
}

QRectF RfidWidget::rowRect() const {
  // With a text 60 wide the row is 40 + 6 + 60 = 106. A row wider than the badge gives a negative
  // offset, so it sticks out equally on both sides.
  const double width = rfid_badge::kIconSize + rfid_badge::kTextGap + rfid_badge::textWidth(badgeText());
  const double left = _controller->xPos() + (RfidWidgetController::kBadgeWidth - width) / 2;
  return QRectF(left, _controller->yPos() + rfid_badge::kIconTop, width, rfid_badge::kIconSize);
}

QRgb RfidWidget::badgeColour() const {
  return _hovered || isHighlighted() ? rfid_badge_colors::active : rfid_badge_colors::idle;
}

QRectF RfidWidget::computeBounds() const {
  if (drawsNothing())
    return {};
  const QRectF box(_controller->xPos(), _controller->yPos(), RfidWidgetController::kBadgeWidth,
                   RfidWidgetController::kBadgeHeight);
  // The border's padding is reserved even without a highlight, so the bounds need not change when
  // the border comes or goes and a repaint is enough. The extra 2 on each side covers the pen and
  // its smoothing.
  return box.united(rowRect().adjusted(-rfid_badge::kBorderPadding, 0, rfid_badge::kBorderPadding, 0))
      .adjusted(-2, -2, 2, 2);
}

void RfidWidget::paintElement(QPainter *painter) {
  if (drawsNothing())
    return;
  const QRectF row = rowRect();
  const QColor colour = QColor::fromRgba(badgeColour());
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  ui_widgets::paintIcon(*painter, _controller->icon(),
                        QRectF(row.left(), row.top(), rfid_badge::kIconSize, rfid_badge::kIconSize), colour);
  painter->setFont(rfid_badge::badgeFont());
  painter->setPen(colour);
  const QRectF textBox(row.left() + rfid_badge::kIconSize + rfid_badge::kTextGap, row.top(),
                       row.width() - rfid_badge::kIconSize - rfid_badge::kTextGap, row.height());
  // The box is exactly as wide as the measured text; without TextDontClip a device that sets it
  // slightly wider would cut the last glyph.
  painter->drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, badgeText());
  if (isHighlighted()) {
    QPen pen(QColor::fromRgba(rfid_badge_colors::border));
    pen.setWidthF(1);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(row.adjusted(-rfid_badge::kBorderPadding, 0, rfid_badge::kBorderPadding, 0), 4,
                             4);
  }
  painter->restore();
}

void RfidWidget::onTap(QPointF) {
  if (isInPreview())
    return;
  if (LabelEditorController *owner = _controller->labelEditorController())
    owner->clearSelection();
  focused();
}

void RfidWidget::hoverEnterEvent(QGraphicsSceneHoverEvent *event) {
  // Hovering changes only the colour, never the geometry, so update is enough and sync is not
  // needed.
  _hovered = true;
  update();
  ElementItem::hoverEnterEvent(event);
}

void RfidWidget::hoverLeaveEvent(QGraphicsSceneHoverEvent *event) {
  _hovered = false;
  update();
  ElementItem::hoverLeaveEvent(event);
}
