/*
 * Shapes text into positioned lines on one fixed image device and returns the layout with its
 * extent, so a caller can read the size or draw the result without shaping it again.
 */
#include "label_editor/elements/non_code/text_layout.h"

#include "label_editor/elements/non_code/text_widget.h"

#include <QImage>
#include <QTextOption>

#include <algorithm>

QImage &textMeasureDevice() {
  // Built on the first call and then shared. 3780 dots per metre times 0.0254 is about 96 dpi.
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_RGBA8888);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
  }();
  return device;
}

TextLaidOut textLayOut(const QString &text, const TextLayoutStyle &style, bool singleLine,
                       std::optional<double> maxWidth, bool centred) {
  TextLaidOut out;
  QString body = text;
  // QTextLayout breaks lines at the line separator character, not at a newline.
  body.replace(QLatin1Char('\n'), QChar::LineSeparator);
  if (singleLine) {
    const qsizetype breakAt = body.indexOf(QChar::LineSeparator);
    if (breakAt >= 0)
      body.truncate(breakAt);
  }
  out.layout = std::make_unique<QTextLayout>(body, style.font(), &textMeasureDevice());
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  option.setWrapMode(maxWidth ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  out.layout->setTextOption(option);
  const double pixelSize = style.fontSize * style.scale;
  out.layout->beginLayout();
  double y = 0;
  for (;;) {
    QTextLine line = out.layout->createLine();
    if (!line.isValid())
      break;
    line.setLineWidth(maxWidth ? std::max(*maxWidth, 0.0) : 1e7);
    const double natural = line.height();
    const double lineHeight = style.lineHeight ? *style.lineHeight * pixelSize : natural;
    // Extra line height is split evenly: with a natural height of 20 and 30 wanted, the line moves
    // down by 5.
    line.setPosition(QPointF(0, y + (lineHeight - natural) / 2));
    if (out.height == 0 && y == 0)
      out.ascent = line.ascent() + (lineHeight - natural) / 2;
    y += lineHeight;
    out.width = std::max(out.width, double(line.naturalTextWidth()));
  }
  out.layout->endLayout();
  out.height = y;
  if (centred) {
    // Centring needs a second pass, as the widest line is known only once all are laid out.
    for (int i = 0; i < out.layout->lineCount(); ++i) {
      QTextLine line = out.layout->lineAt(i);
      line.setPosition(QPointF((out.width - line.naturalTextWidth()) / 2, line.position().y()));
    }
  }
  return out;
}
