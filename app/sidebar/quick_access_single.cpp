/*
 * Draws a row's title by hand and routes its clicks. The star is a child widget that is handed
 * onRemove and the index, while a left release on the row itself calls onOpen with that same
 * index.
 */
#include "sidebar/quick_access_single.h"

#include "shell/widgets/ui_style.h"
#include "sidebar/button_star.h"

#include <QMouseEvent>
#include <QPainter>

QuickAccessSingle::QuickAccessSingle(Params params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)) {
  setFixedHeight(Height);
  setCursor(Qt::PointingHandCursor);
  _star = new WidgetButtonStar(
      {.onPressed = _params.onRemove, .index = _params.index, .tooltip = _params.removeTooltip}, this);
  // The 15 is repeated in paintEvent's left edge, so changing one alone shifts the title against
  // the star.
  _star->move(15, (Height - WidgetButtonStar::Size) / 2);
}

void QuickAccessSingle::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font(ui_widgets::uiFontFamily());
  font.setPixelSize(12);
  font.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
  painter.setFont(font);
  painter.setPen(QColor::fromRgba(ui_widgets::colors::iconGrey));
  const int left = 15 + WidgetButtonStar::Size + 8;
  // Clamped at 0 so that a very narrow row never gives a negative width.
  const QRect box(left, 0, qMax(0, width() - left - 8), height());
  // A title with a line break is shown on one line.
  const QString title = QString(_params.title).replace(QLatin1Char('\n'), QLatin1Char(' '));
  painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                   painter.fontMetrics().elidedText(title, Qt::ElideRight, box.width()));
}

void QuickAccessSingle::mouseReleaseEvent(QMouseEvent *event) {
  // A release may come after the pointer was dragged off the row, which must not open anything.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _params.onOpen)
    _params.onOpen(_params.index);
}
