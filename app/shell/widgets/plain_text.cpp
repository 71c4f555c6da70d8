/*
 * Lays out and paints a label of one or more lines. shownLines() is the one source of the line
 * breaks: sizeHint(), isCut() and paintEvent() all use it with the same font(), so the measured
 * size and the painted text agree.
 */
#include "shell/widgets/plain_text.h"

#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace ui_widgets {

WidgetText::WidgetText(Params params, QWidget *parent) : QWidget(parent), _params(std::move(params)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void WidgetText::setParams(Params params) {
  _params = std::move(params);
  // The size policy is fixed, so a layout must read sizeHint() again when the text or width
  // changes.
  updateGeometry();
  update();
}

QFont WidgetText::font() const {
  return uiFont(12, _params.fontWeight.value_or(400));
}

QColor WidgetText::textColor() const {
  return activeWhite(_params.active.value_or(false));
}

QStringList WidgetText::shownLines() const {
  const QFontMetricsF fm(font());
  if (!_params.width) {
    return _params.text.split(QLatin1Char('\n'));
  }
  // A label of a fixed width breaks at its line breaks and wraps at word boundaries,
  // so that a long translation takes more lines instead of being cut.
  const qreal box = *_params.width;
  QStringList lines;
  for (const QString &paragraph : _params.text.split(QLatin1Char('\n'))) {
    QString line;
    for (const QString &word : paragraph.split(QLatin1Char(' '))) {
      const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      // A word wider than the box still gets a line to itself and is not split; isCut() can then
      // report it.
      if (!line.isEmpty() && fm.horizontalAdvance(longer) > box) {
        lines << line;
        line = word;
      } else {
        line = longer;
      }
    }
    // An empty paragraph adds an empty line, so blank lines keep their height.
    lines << line;
  }
  return lines;
}

bool WidgetText::isCut() const {
  const QFontMetricsF fm(font());
  const QStringList lines = shownLines();
  // Rounding down forgives a fraction of a pixel: three lines of 14.5 need 43.5, so a height of 43
  // passes and 42 counts as cut.
  if (height() < qFloor(lines.size() * fm.height())) {
    return true;
  }
  const qreal box = width() - textLeft();
  for (const QString &line : lines) {
    if (fm.horizontalAdvance(line) > box + 0.5) {
      return true;
    }
  }
  return false;
}

QSize WidgetText::sizeHint() const {
  const QFontMetricsF fm(font());
  const QStringList lines = shownLines();
  qreal widest = 0;
  for (const QString &line : lines) {
    widest = qMax(widest, fm.horizontalAdvance(line));
  }
  // A natural width gets one spare pixel; a given width is used even when a line is wider.
  const qreal box = _params.width.value_or(widest + 1);
  return QSize(textLeft() + qCeil(box), qCeil(lines.size() * fm.height()));
}

void WidgetText::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setFont(font());
  p.setPen(textColor());
  const QFontMetricsF fm(font());
  const QStringList lines = shownLines();
  // Centres the block of lines; when the label is too low, y is negative and both ends overflow
  // equally.
  qreal y = (height() - lines.size() * fm.height()) / 2;
  for (const QString &line : lines) {
    p.drawText(QRectF(textLeft(), y, width() - textLeft(), fm.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
    y += fm.height();
  }
}

}  // namespace ui_widgets
