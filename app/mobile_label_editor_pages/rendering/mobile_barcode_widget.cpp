/*
 * Draws a barcode element and builds its node for the canvas. MobileBarcodeWidget::build() puts a
 * paint callback into a resizable frame; the callback mirrors the painter and calls paint(), which
 * sends non-empty data through paintComponent(), directly or by way of an inverted layer. There
 * the data is encoded into a vector, and either the vector painter draws bars and text together,
 * for guard-bar types, or layoutOf() divides the box and the text is drawn separately. Millimetres
 * become pixels through the widget's scale. An encoding failure or a standard exception is shown
 * as a drawing in the box instead of being passed on to the canvas.
 */
#include "mobile_label_editor_pages/rendering/mobile_barcode_widget.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "label_editor/elements/support/code_painter.h"
#include "mobile_label_editor/codes/mobile_barcode_kinds.h"
#include "mobile_label_editor_pages/rendering/mobile_resizable_widget.h"
#include "zint/barcode_generation_service.h"
#include "zint/zint_api.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {
const QColor kErrorBoxFill(QRgb(0xFFFFF3F3));
const QColor kErrorBoxBorder(QRgb(0xFFE57373));
const QColor kErrorBoxText(QRgb(0xFFC62828));
constexpr double kNoDataFontPx = 10;
constexpr double kErrorFontPx = 12;

// A blank family and the stored choice "系统字体" (system font) both become Inter, so that the bars'
// painter and the separate text ask for the same face.
QString barcodeFamily(const QString &family) {
  const QString trimmed = family.trimmed();
  return trimmed.isEmpty() || trimmed == QStringLiteral("系统字体") ? QStringLiteral("Inter") : trimmed;
}

QFont barcodeTextFont(const QString &family, double pixels) {
  QFont font;
  font.setFamilies({family, QStringLiteral("noto sans")});
  // Qt takes whole pixel sizes above zero here, so 12.6 becomes 13 and anything smaller than one
  // becomes 1.
  font.setPixelSize(std::max(1, int(std::lround(pixels))));
  font.setWeight(QFont::Normal);
  return font;
}

void paintCentredNote(QPainter &p, QSizeF box, const QString &text, const QColor &colour, double fontPx) {
  QFont font = barcodeTextFont(QStringLiteral("Inter"), fontPx);
  const double natural = QFontMetricsF(font).horizontalAdvance(text);
  if (natural > box.width() && natural > 0) {
    // Scaled down to fit, never up.
    font.setPixelSize(std::max(1, int(fontPx * box.width() / natural)));
  }
  p.setFont(font);
  p.setPen(colour);
  p.drawText(QRectF(QPointF(0, 0), box), Qt::AlignCenter, text);
}

void paintErrorBox(QPainter &p, QSizeF box, const std::optional<QString> &message) {
  p.fillRect(QRectF(QPointF(0, 0), box), kErrorBoxFill);
  p.setPen(QPen(kErrorBoxBorder, 1));
  p.setBrush(Qt::NoBrush);
  // A pen 1 px wide straddles its path, so the half-pixel inset puts the whole border inside the
  // box.
  p.drawRect(QRectF(0.5, 0.5, box.width() - 1, box.height() - 1));
  paintCentredNote(
      p, box,
      message && !message->isEmpty() ? *message : i18n::tr(QStringLiteral("mobileBarcodeDataInvalid")),
      kErrorBoxText, kErrorFontPx);
}

void paintFailedComponent(QPainter &p, QSizeF box) {
  p.fillRect(QRectF(QPointF(0, 0), box), Qt::white);
  // The mark is at most 24 across and shrinks with the shorter side: a box of 100 x 40 gives r =
  // 12, with the stroke from 6 above the centre to 1.5 below it and the dot 6 below.
  const double r = std::min({box.width(), box.height(), 24.0}) / 2;
  const QPointF c(box.width() / 2, box.height() / 2);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::red);
  p.drawEllipse(c, r, r);
  p.setPen(QPen(Qt::white, std::max(1.0, r / 4)));
  p.drawLine(QLineF(c.x(), c.y() - r / 2, c.x(), c.y() + r / 8));
  p.drawPoint(QPointF(c.x(), c.y() + r / 2));
}

// The readable text in its box: justified text spread over the width, else one line
// aligned, cut with an ellipsis when it does not fit.
void paintExternalHrt(QPainter &p, const QString &text, const QFont &font, QRectF box, int align) {
  p.save();
  // Intersecting keeps a clip that the caller has already set.
  p.setClipRect(box, Qt::IntersectClip);
  p.setPen(Qt::black);
  QFont used = font;
  const QFontMetricsF metrics(used);
  const double natural = metrics.horizontalAdvance(text);
  // Align 3 is justified, 0 left, 2 right and any other value centred. The spare width is shared
  // among all letters: 8 letters 60 wide in a box of 100 get 5 px each. Text that is too long gets
  // no negative spacing and is cut by the clip.
  if (align == 3 && text.size() > 1) {
    used.setLetterSpacing(QFont::AbsoluteSpacing, std::max((box.width() - natural) / text.size(), 0.0));
    p.setFont(used);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  } else {
    const Qt::Alignment h = align == 0 ? Qt::AlignLeft : align == 2 ? Qt::AlignRight : Qt::AlignHCenter;
    p.setFont(used);
    // The half pixel of tolerance keeps a text that just fits from being elided over a rounding
    // difference.
    const QString shown =
        natural <= box.width() + 0.5 ? text : metrics.elidedText(text, Qt::ElideRight, box.width());
    p.drawText(box, int(h | Qt::AlignVCenter | Qt::TextSingleLine), shown);
  }
  p.restore();
}

void paintComponent(QPainter &p, QSizeF box, const MobileBarcodeWidget &w) {
  using namespace mobile_barcode_rendering;
  const double fontPx = std::clamp(w.barcodeFontSize * w.scale, 1.0, 999.0);
  const double distPx = std::clamp(w.barcodeTextDistance * w.scale, -9999.0, 9999.0);
  const QString family = barcodeFamily(w.barcodeFontFamily);
  // Without a bar width of its own the symbol takes the full width of the box.
  const double barsPx = w.barsWidthMm ? *w.barsWidthMm * w.scale : box.width();
  const double offsetPx = w.barsOffsetXMm * w.scale;
  const QString type = mobile_barcode_zint_settings::normalizeMobileBarcodeType(w.barcodeType);
  const ZintEncodeOutcome outcome = encodeZintVector(w.options, w.data, w.barcodeType);
  if (!outcome.vector) {
    paintErrorBox(p, box, outcome.error);
    return;
  }
  CodeTextStyle style;
  style.color = Qt::black;
  style.fontSize = fontPx;
  style.fontWeight = 400;
  style.fontFamilies = {family, QStringLiteral("noto sans")};
  CodeVectorPainterOptions options;
  options.textStyle = style;
  // The bars fill the rectangle they are given in both directions, so the sizes from layoutOf()
  // are what appears.
  options.maintainAspectRatio = false;
  // In these symbols the digits are set among the guard bars, so the vector painter draws both and
  // gets the whole box. The bar width, offset, text alignment and text position of the widget play
  // no part in this branch.
  if (isGuardBarType(type)) {
    options.painterDrawsHrt = w.showHumanReadableText;
    options.textAbove = false;
    options.autoScaleSegmentedHrt = true;
    options.isUnregularBarcode = true;
    options.hrtVerticalOffset = distPx;
    CodeVectorPainter(outcome.vector, options).paint(p, box);
    return;
  }
  const QString text = printedTextOf(w, outcome.vector.get());
  // A text that is empty, even after its start and stop characters are removed, reserves no room
  // and leaves the full height to the bars.
  const BarcodeLayout layout = layoutOf(box, w.showHumanReadableText && !text.isEmpty(),
                                        w.barcodeTextPosition == 1, fontPx, distPx, barsPx, offsetPx);
  options.painterDrawsHrt = false;
  p.save();
  p.translate(layout.barsLeft, layout.barsTop);
  CodeVectorPainter(outcome.vector, options).paint(p, QSizeF(layout.barsWidth, layout.barsHeight));
  // Restored before the text is drawn, because the text's rectangle is measured from the box and
  // spans its full width, not just that of the bars.
  p.restore();
  if (layout.hasText) {
    paintExternalHrt(p, text, barcodeTextFont(family, fontPx),
                     QRectF(0, layout.textTop, box.width(), layout.textHeight), w.barcodeTextAlign);
  }
}

// RGB inverted, alpha kept, over black.
void paintReversed(QPainter &p, QSizeF box, const MobileBarcodeWidget &w) {
  // The layer is sized in device pixels so that it stays sharp: a box of 100.5 x 40 at ratio 2
  // needs 201 x 80. Setting the ratio on the layer lets paintComponent() go on working in the
  // box's units.
  const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  QImage layer(QSize(std::max(1, int(std::ceil(box.width() * ratio))),
                     std::max(1, int(std::ceil(box.height() * ratio)))),
               QImage::Format_ARGB32);
  layer.setDevicePixelRatio(ratio);
  layer.fill(Qt::transparent);
  {
    // The inner scope ends this painter before the pixels are inverted; an image should not be
    // changed while a painter is active on it.
    QPainter inner(&layer);
    inner.setRenderHints(p.renderHints());
    paintComponent(inner, box, w);
  }
  // Black bars turn white and transparent pixels stay transparent, so the black fill below shows
  // through as the background. An encoding error box is drawn into the same layer and is inverted
  // with it.
  layer.invertPixels(QImage::InvertRgb);
  p.fillRect(QRectF(QPointF(0, 0), box), Qt::black);
  p.drawImage(QRectF(QPointF(0, 0), box), layer);
}
}  // namespace

namespace mobile_barcode_rendering {

QString printedTextOf(const MobileBarcodeWidget &w, const zint::VectorOutput *vector) {
  const MobileBarcodeKind *kind = mobile_barcode_kinds::named(w.barcodeType);
  // Each flag for hiding start and stop characters counts only for its own kind of barcode. An
  // unknown type gives a null kind and nothing is stripped.
  const auto hasOptions = [kind](MobileBarcodeOptions options) { return kind && kind->options == options; };
  return zintHrtText(vector, w.data, hasOptions(MobileBarcodeOptions::codabar) && !w.codabarShowStartStopChar,
                     hasOptions(MobileBarcodeOptions::code39) && !w.code39ShowStartStopChar);
}

bool isGuardBarType(const QString &type) {
  const MobileBarcodeKind *kind = mobile_barcode_kinds::named(type);
  return kind && kind->eanUpcFamily();
}

ZintEncodeOutcome encodeZintVector(const MobileBarcodeZintOptions &options, const QString &data,
                                   const QString &type) {
  // Three outcomes are possible: a vector, no vector with a message, or neither. Exceptions end in
  // the last one, so callers need only test the vector.
  try {
    const MobileBarcodeZintSettings spec =
        mobile_barcode_zint_settings::buildMobileBarcodeZintSettings(options, data, type);
    ZintRequest request = spec.request();
    // The canvas always lays out the printed text from zint's own strings.
    request.showText = true;
    // Through the service, which adapts the request to the installed zint, as the print does.
    zint::BarcodeResult result = BarcodeGenerationService::instance().generate(request);
    if (result.success && result.vectorOutput) {
      return {std::make_shared<const zint::VectorOutput>(std::move(*result.vectorOutput)), std::nullopt};
    }
    sdk_func::debug(QStringLiteral("Zint barcode preview failed: ") + result.message);
    // An empty message becomes nullopt, and paintErrorBox() then falls back on its translated
    // text.
    return {nullptr, result.message.isEmpty() ? std::nullopt : std::optional<QString>(result.message)};
  } catch (const std::exception &e) {
    sdk_func::debug(QStringLiteral("Zint barcode preview failed: ") + QString::fromUtf8(e.what()));
  } catch (...) {
    sdk_func::debug(QStringLiteral("Zint barcode preview failed: unknown error"));
  }
  return {};
}

QString zintHrtText(const zint::VectorOutput *vector, const QString &data, bool hideCodabarStartStop,
                    bool hideCode39StartStop) {
  QString text;
  if (vector) {
    for (const auto &s : vector->strings) {
      text += s.text;
    }
  }
  // A missing vector, or one without strings, falls back on the raw data.
  if (text.isEmpty()) {
    text = data;
  }
  // At most one asterisk goes from each end: "*ABC*" becomes "ABC", and a lone "*" becomes empty.
  if (hideCode39StartStop) {
    if (text.startsWith(QLatin1Char('*'))) {
      text.remove(0, 1);
    }
    if (text.endsWith(QLatin1Char('*'))) {
      text.chop(1);
    }
  }
  if (hideCodabarStartStop) {
    const auto isStartStop = [](QChar c) { return QStringLiteral("ABCDabcd").contains(c); };
    if (!text.isEmpty() && isStartStop(text.front())) {
      text.remove(0, 1);
    }
    // Tested for emptiness again because removing the first character may have taken the only one.
    // "A123B" becomes "123".
    if (!text.isEmpty() && isStartStop(text.back())) {
      text.chop(1);
    }
  }
  return text;
}

BarcodeLayout layoutOf(QSizeF box, bool showText, bool textAbove, double fontPx, double distPx, double barsPx,
                       double offsetPx) {
  const double boxW = box.width(), boxH = box.height();
  const double textH = showText ? 1.25 * fontPx : 0;
  const double pad = showText ? 0.15 * fontPx : 0;
  // A positive distance is a gap that takes height from the bars; a negative one takes none and
  // moves the text towards and over the bars. At most one of the two is non-zero.
  const double gapBelow = showText ? std::clamp(distPx, 0.0, boxH) : 0;
  const double lift = showText ? std::clamp(distPx, -boxH, 0.0) : 0;
  // Leaves the bars at least 1 px where the box has it. For a box 100 high, font 16 and distance
  // 4, 20 + 2.4 + 4 = 26.4 is reserved and the bars get 73.6. The inner max keeps the upper bound
  // from falling below the lower one, which std::clamp does not allow.
  const double reserved = std::clamp(textH + pad + gapBelow, 0.0, std::max(boxH - 1, 0.0));
  BarcodeLayout layout;
  layout.barsHeight = std::clamp(boxH - reserved, 1.0, std::max(boxH, 1.0));
  layout.barsWidth = std::isfinite(barsPx) && barsPx > 0 ? std::min(barsPx, boxW) : boxW;
  // The offset is limited so that the bars end inside the box: 150 wide bars in a box of 200 start
  // at 50 even if 80 is asked for.
  layout.barsLeft = std::isfinite(offsetPx) && offsetPx > 0
                        ? std::min(offsetPx, std::max(boxW - layout.barsWidth, 0.0))
                        : 0;
  layout.hasText = showText && reserved > 0;
  if (!layout.hasText) {
    return layout;
  }
  layout.textHeight = std::min(textH, reserved);
  const double l = std::clamp(-lift, 0.0, layout.barsHeight + pad);
  // Above, the text starts at the top and the bars follow the reserved strip. Below, the figures
  // above give a text top of 73.6 + 2.4 + 4 = 80 and an end at 100. With a distance of -4 the bars
  // are 77.6 high and the text starts at 76, 4 px higher than at distance 0.
  if (textAbove) {
    layout.barsTop = reserved;
    layout.textTop = l;
  } else {
    layout.barsTop = 0;
    layout.textTop = layout.barsHeight + pad + gapBelow - l;
  }
  return layout;
}

void paint(QPainter &painter, const MobileBarcodeWidget &w) {
  const QSizeF box(std::max(w.widthMm * w.scale, 1.0), std::max(w.heightMm * w.scale, 1.0));
  // std::max with the value as its first argument lets NaN through, so NaN and infinity are both
  // caught here, before the painter's state is saved.
  if (!std::isfinite(box.width()) || !std::isfinite(box.height())) {
    return;
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Missing data is not treated as an error: it gets a grey note and is not encoded.
  if (w.data.isEmpty()) {
    paintCentredNote(painter, box, i18n::tr(QStringLiteral("noDataAvailable")), Qt::gray, kNoDataFontPx);
    painter.restore();
    return;
  }
  try {
    if (w.barcodeTextReverse) {
      paintReversed(painter, box, w);
    } else {
      paintComponent(painter, box, w);
    }
  } catch (const std::exception &e) {
    sdk_func::debug(QStringLiteral("Desktop barcode component creation failed: ") +
                    QString::fromUtf8(e.what()));
    // Drawn on the outer painter, so this mark keeps its red and white even for a reversed
    // barcode.
    paintFailedComponent(painter, box);
  }
  painter.restore();
}

}  // namespace mobile_barcode_rendering

std::shared_ptr<CanvasNode> MobileBarcodeWidget::build(CanvasGestureStateTable &table,
                                                       const std::weak_ptr<const void> &owner) const {
  const QSizeF box(std::max(widthMm * scale, 1.0), std::max(heightMm * scale, 1.0));
  auto body = std::make_shared<CanvasNode>();
  body->key = QStringLiteral("mobile_shape_body");
  body->size = box;
  body->rotationDeg = std::isfinite(rotation) ? rotation : 0.0;
  body->behavior = CanvasNode::HitBehavior::translucent;
  // The paint callback is kept in the node and can run after this object is gone, so it owns a
  // full copy instead of capturing this.
  const MobileBarcodeWidget copy = *this;
  body->paintSelf = [copy](QPainter &p, QSizeF size) {
    // Flipped about the centre, inside the turn.
    p.translate(size.width() / 2, size.height() / 2);
    p.scale(copy.isBarcodeMirrorHorizontal ? -1 : 1, copy.isBarcodeMirrorVertical ? -1 : 1);
    p.translate(-size.width() / 2, -size.height() / 2);
    mobile_barcode_rendering::paint(p, copy);
  };
  if (onTap) {
    // Copied for the same reason as the widget above; without a handler the node's own onTap stays
    // unset.
    const auto tap = onTap;
    body->onTap = [tap](QPointF) { tap(); };
  }
  MobileResizableWidget frame;
  frame.child = body;
  frame.widthMm = widthMm;
  frame.heightMm = heightMm;
  frame.leftMm = leftMm;
  frame.topMm = topMm;
  frame.isSelected = isSelected;
  frame.isLocked = isLocked;
  frame.scale = scale;
  frame.rotation = rotation;
  frame.onResize = onResize;
  frame.onMove = onMove;
  frame.onDragDelta = onDragDelta;
  frame.onInteractionStart = onInteractionStart;
  frame.onInteractionEnd = onInteractionEnd;
  frame.snapWidthMm = snapWidthMm;
  // The frame gets a base width for snapping only when the bars have a width of their own, and the
  // lambda holds the number itself, not the widget.
  if (barsWidthMm) {
    const double bars = *barsWidthMm;
    frame.snapBaseWidthMm = [bars] { return std::optional<double>(bars); };
  }
  frame.showSideHandles = true;
  // Width and height may change independently, which matches the painting: the bars are stretched
  // to their rectangle.
  frame.keepAspectRatio = false;
  frame.minWidthMm = minimumWidthMm;
  frame.minHeightMm = minimumHeightMm;
  frame.bodyHitTestBehavior = CanvasNode::HitBehavior::translucent;
  frame.enableBodyDrag = true;
  frame.scopeContext = scopeContext;
  frame.frames = frames;
  return frame.build(table, owner, QStringLiteral("barcode_frame"));
}
