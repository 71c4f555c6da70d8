/*
 * Paints a small rounded button by hand and runs its action on a left click. The size is fixed
 * once from the label's width, and painting uses the same font and paddings, so the text fits its
 * box.
 */
#include "printers_page/about_footer_button.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

AboutFooterButton::AboutFooterButton(QString label, std::function<void()> onPressed, QWidget *parent)
    : QWidget(parent), _label(std::move(label)), _onPressed(std::move(onPressed)) {
  setCursor(Qt::PointingHandCursor);
  // The soft shadow is drawn inside the widget, two pixels below the box.
  setFixedSize(sizeHint());
}

QFont AboutFooterButton::labelFont() {
  QFont font;
  font.setFamilies({QStringLiteral("Inter"), QStringLiteral("noto sans")});
  font.setPixelSize(12);
  return font;
}

QSize AboutFooterButton::sizeHint() const {
  const qreal text = QFontMetricsF(labelFont()).horizontalAdvance(_label);
  // A label 60.2 wide gives 76.2 with padding, rounded up to 77, plus one pixel on each side of
  // the box. The 3 extra in height hold the shadow.
  return QSize(int(std::ceil(text + LeftPad + RightPad)) + 2, Height + 3);
}

void AboutFooterButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box(1, 0.5, width() - 2, Height);
  // Three faint layers lie 2.1, 1.4 and 0.7 pixels lower. They overlap most near the box, so the
  // shadow fades outwards.
  for (int i = 3; i >= 1; --i) {
    QPainterPath shadow;
    shadow.addRoundedRect(box.translated(0, i * 0.7), Radius, Radius);
    painter.fillPath(shadow, QColor(0, 0, 0, 18));
  }
  QPainterPath path;
  path.addRoundedRect(box, Radius, Radius);
  painter.fillPath(path, QColor(0x3A, 0x39, 0x38));
  painter.setPen(QPen(QColor(0x5C, 0x5B, 0x5A), 1));
  painter.drawPath(path);
  painter.setFont(labelFont());
  painter.setPen(Qt::white);
  painter.drawText(box.adjusted(LeftPad, 0, -RightPad, 0),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, _label);
}

void AboutFooterButton::mouseReleaseEvent(QMouseEvent *event) {
  // Letting go outside the button cancels the click, and an empty action is skipped because
  // calling it would throw.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onPressed) {
    _onPressed();
  }
}
