/*
 * Turns a linear barcode element into boxes and then into pixels. inputsOf copies what one drawing
 * needs out of the controller, textRowBoxes splits the element's box between bars and text, and
 * paint draws both parts, with a grey panel in place of a symbol that does not exist. Segmented
 * texts skip the split: the symbol painter gets the whole box and places bars and digits itself.
 * The painting functions take everything about the element from Inputs, so paintTextBlock can also
 * be called alone for a capture and draws the same text as paint does.
 */
#include "label_editor/elements/one_dimensional/barcode1d_layout.h"

#include "label_editor/elements/one_dimensional/barcode1d_controller.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace barcode1d_layout {

namespace {

// Text is laid out at one reference size and scaled, so fractional sizes are exact.
constexpr double kLayoutReferenceSize = 256;

// Unhinted outline glyphs keep their advances proportional to the size, so a width measured at the
// reference size still holds after the painter is scaled. The weight is clamped because QFont
// accepts 1 to 1000.
QFont barcode1dLayoutFont(const CodeTextStyle &style) {
  QFont font;
  font.setFamilies(style.fontFamilies);
  font.setPixelSize(int(kLayoutReferenceSize));
  font.setWeight(QFont::Weight(std::clamp(style.fontWeight, 1, 1000)));
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferOutline);
  return font;
}

double barcode1dFinite(double v) {
  return std::isfinite(v) ? v : 0.0;
}

}  // namespace

// Worked example for a 200 x 100 box, font size 20, text below: offset 4 gives pad 3, row 25,
// spacer 7 and block 32, so the bars keep 68 and the row starts at 75. Offset -6 adds nothing to
// the spacer: the block is 28, the bars keep 72, and the block rises by 6 to start at 66.
// native1DQuantities does the same sums for the printer's lines, so a change here must be made
// there too.
TextRowBoxes textRowBoxes(double width, double height, double fontSize, double offset, bool textShown,
                          bool textAbove, double barsWidth, double dotWidth) {
  TextRowBoxes boxes;
  const double f = std::max(0.0, barcode1dFinite(fontSize));
  offset = barcode1dFinite(offset);
  const double up = std::max(offset, 0.0);
  const double down = std::min(offset, 0.0);
  boxes.pad = 0.15 * f;
  boxes.row = 1.25 * f;
  boxes.spacer = up + boxes.pad;
  boxes.textBlockHeight = boxes.row + boxes.pad + up;
  boxes.barsHeight = textShown ? std::max(0.0, height - boxes.textBlockHeight) : height;
  // The upper bound is kept at 0 or more because std::clamp needs its low bound not to exceed its
  // high one.
  const double bw = std::clamp(barsWidth, 0.0, std::max(0.0, width));
  double left = (width - bw) / 2;
  // With width 100, bars 61 and dots of 2 units, the centred edge 19.5 is 9.75 dots and moves to
  // 10 dots, which is 20.
  if (dotWidth > 0 && std::isfinite(dotWidth))
    left = std::round(left / dotWidth) * dotWidth;
  left = std::max(0.0, left);
  if (!textShown) {
    boxes.bars = QRectF(left, 0, bw, boxes.barsHeight);
    return boxes;
  }
  // The limit stops the text at the far edge of the bars. With text below, the largest shift puts
  // the block at -pad, and the spacer, then equal to pad, brings the row back to exactly 0.
  boxes.shift = std::clamp(-down, 0.0, boxes.barsHeight + boxes.pad);
  if (textAbove) {
    boxes.textBlock = QRectF(0, boxes.shift, width, boxes.textBlockHeight);
    boxes.textRow = QRectF(0, boxes.shift, width, boxes.row);
    boxes.bars = QRectF(left, boxes.textBlockHeight, bw, boxes.barsHeight);
  } else {
    boxes.bars = QRectF(left, 0, bw, boxes.barsHeight);
    const double top = boxes.barsHeight - boxes.shift;
    boxes.textBlock = QRectF(0, top, width, boxes.textBlockHeight);
    boxes.textRow = QRectF(0, top + boxes.spacer, width, boxes.row);
  }
  return boxes;
}

// The divisor is the number of characters, not of gaps, so one share is left after the last
// character: 30 free units over 10 characters give 3 each. A negative or non-finite share becomes
// 0, so text is never squeezed.
double justifyLetterSpacing(double width, double laidOutWidth, int characters) {
  if (characters <= 0)
    return 0;
  const double spacing = (width - laidOutWidth) / characters;
  return spacing > 0 && std::isfinite(spacing) ? spacing : 0;
}

bool textRowElides(double textWidth, double width) {
  return textWidth > width + 0.5;
}

QString placeholderText(const Barcode1DController &element) {
  // The type is optional and value() would throw on an empty one, hence the check before the
  // switch.
  if (!element.hasLabelWidgetType())
    return QStringLiteral("Generating...");
  switch (element.labelWidgetType().value()) {
    case LabelWidgetType::code128:
      return QStringLiteral("Generating Code128...");
    case LabelWidgetType::code39:
      return QStringLiteral("Generating Code 39...");
    case LabelWidgetType::code93:
      return QStringLiteral("Generating Code 93...");
    case LabelWidgetType::itf:
      return QStringLiteral("Generating ITF...");
    case LabelWidgetType::itf14:
      return QStringLiteral("Generating ITF-14...");
    case LabelWidgetType::ean8:
      return QStringLiteral("Generating EAN-8...");
    case LabelWidgetType::ean13:
      return QStringLiteral("Generating EAN-13...");
    case LabelWidgetType::upca:
      return QStringLiteral("Generating UPC-A...");
    case LabelWidgetType::upce:
      return QStringLiteral("Generating UPC-E...");
    case LabelWidgetType::codabar:
      return QStringLiteral("Generating Codabar...");
    case LabelWidgetType::matrix25:
      return QStringLiteral("Generating Code 2 of 5...");
    case LabelWidgetType::isbn:
      return QStringLiteral("Generating ISBN...");
    default:
      return QStringLiteral("Generating...");
  }
}

Inputs inputsOf(const Barcode1DController &element, double dotWidth) {
  Inputs in;
  in.vector = element.cachedVector();
  in.error = element.cachedError();
  in.placeholder = placeholderText(element);
  in.width = element.width();
  in.height = element.height();
  in.textStyle = element.hrtTextStyle();
  // An unset size becomes 0. paintTextBlock then draws no text, while the segmented branch of
  // paint falls back to 12.
  in.fontSize = in.textStyle.fontSize.value_or(0);
  in.offset = element.hrtVerticalOffset();
  in.textShown = element.showHumanReadableText();
  in.textAbove = element.textAboveBarcode();
  in.reverse = element.textBackReverse();
  in.painterText = element.usesSegmentedHrt();
  in.barsWidth = element.barsWidth();
  in.dotWidth = dotWidth;
  in.text = element.displayHrtText();
  in.textWidth = element.hrtTextWidth();
  switch (element.textAlign()) {
    case TextAlign::left:
    case TextAlign::start:
      in.align = Qt::AlignLeft;
      break;
    case TextAlign::right:
    case TextAlign::end:
      in.align = Qt::AlignRight;
      break;
    case TextAlign::justify:
      // Justified text is also left aligned, which is what a single character falls back to, as
      // there is nothing to spread.
      in.justify = true;
      in.align = Qt::AlignLeft;
      break;
    case TextAlign::center:
      in.align = Qt::AlignHCenter;
      break;
  }
  return in;
}

void paintPlaceholder(QPainter &painter, const QRectF &box, const QString &text) {
  // Written as a negated comparison so that a NaN size is refused along with zero and negative
  // ones.
  if (!(box.width() > 0) || !(box.height() > 0))
    return;
  painter.save();
  QColor grey(Qt::gray);
  grey.setAlphaF(0.1);
  painter.fillRect(box, grey);
  QFont font = painter.font();
  font.setPixelSize(10);
  painter.setFont(font);
  painter.setPen(Qt::gray);
  painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text);
  painter.restore();
}

void paintTextBlock(QPainter &painter, const Inputs &in, const TextRowBoxes &boxes) {
  // The caller has already translated the painter to the block, so the block is rebuilt at the
  // origin and the row is moved by the same amount below.
  const QRectF block(QPointF(0, 0), boxes.textBlock.size());
  if (block.isEmpty())
    return;
  painter.save();
  painter.setClipRect(block, Qt::IntersectClip);
  if (in.reverse)
    painter.fillRect(block, Qt::black);
  const QRectF row = boxes.textRow.translated(-boxes.textBlock.topLeft());
  const double f = in.fontSize;
  if (f > 0 && !in.text.isEmpty() && row.height() > 0) {
    // Size 20 gives k = 20 / 256 = 0.078125, so a row 25 units high becomes 320 reference units
    // and is scaled back to 25 when drawn. Everything handed to the painter after scale() must be
    // divided by k.
    const double k = f / kLayoutReferenceSize;
    QFont font = barcode1dLayoutFont(in.textStyle);
    const QFontMetricsF metrics(font);
    const QRectF scaledRow(row.x() / k, row.y() / k, row.width() / k, row.height() / k);
    QString text = in.text;
    Qt::Alignment align = in.align;
    if (in.justify && text.size() > 1) {
      // The metrics were taken before any letter spacing was set, so this is the natural width,
      // brought back to element units to compare with in.width.
      const double laidOut = metrics.horizontalAdvance(text) * k;
      const double spacing = justifyLetterSpacing(in.width, laidOut, int(text.size()));
      font.setLetterSpacing(QFont::AbsoluteSpacing, spacing / k);
      align = Qt::AlignLeft;
    } else if (textRowElides(in.textWidth, in.width)) {
      text = metrics.elidedText(text, Qt::ElideRight, scaledRow.width());
    }
    // The clip has to be set before the scale because row is still in element units.
    painter.setClipRect(row, Qt::IntersectClip);
    painter.scale(k, k);
    painter.setFont(font);
    painter.setPen(in.reverse ? Qt::white : in.textStyle.color);
    painter.drawText(scaledRow, int(align | Qt::AlignVCenter | Qt::TextSingleLine), text);
  }
  painter.restore();
}

void paint(QPainter &painter, const Inputs &in) {
  if (!(in.width > 0) || !(in.height > 0))
    return;
  const QRectF box(0, 0, in.width, in.height);
  if (in.painterText) {
    if (!in.vector) {
      paintPlaceholder(painter, box, in.error.value_or(in.placeholder));
      return;
    }
    CodeTextStyle style;
    style.color = Qt::black;
    // Only the families and a usable size are taken from the element's style here; the text colour
    // is fixed to black.
    style.fontSize = in.fontSize > 0 ? in.fontSize : 12.0;
    style.fontFamilies = in.textStyle.fontFamilies;
    const CodeVectorPainter symbol(in.vector, {.textStyle = style,
                                               .textAlign = Qt::AlignHCenter,
                                               .maintainAspectRatio = false,
                                               .isUnregularBarcode = true,
                                               .textReverse = in.reverse,
                                               .painterDrawsHrt = in.textShown,
                                               .textAbove = false,
                                               .autoScaleSegmentedHrt = true,
                                               .hrtVerticalOffset = in.offset});
    symbol.paint(painter, box.size());
    return;
  }
  const TextRowBoxes boxes = textRowBoxes(in.width, in.height, in.fontSize, in.offset, in.textShown,
                                          in.textAbove, in.barsWidth, in.dotWidth);
  if (in.vector) {
    if (boxes.bars.width() > 0 && boxes.bars.height() > 0) {
      painter.save();
      painter.translate(boxes.bars.topLeft());
      const CodeVectorPainter bars(in.vector, {.textStyle = in.textStyle,
                                               .maintainAspectRatio = false,
                                               .textReverse = in.reverse,
                                               .painterDrawsHrt = false});
      bars.paint(painter, boxes.bars.size());
      painter.restore();
    }
  } else {
    // Only the bars box turns into the panel, so a text that is shown is still painted next to the
    // message.
    paintPlaceholder(painter, boxes.bars, in.error.value_or(in.placeholder));
  }
  if (in.textShown) {
    painter.save();
    painter.translate(boxes.textBlock.topLeft());
    paintTextBlock(painter, in, boxes);
    painter.restore();
  }
}

}  // namespace barcode1d_layout
