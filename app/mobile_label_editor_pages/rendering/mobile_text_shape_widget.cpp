/*
 * Turns a text shape into a canvas node that paints its text and sits in a resizable frame. build
 * takes the box from boxMm and a pixel-based snapshot from painterInputs, and the node's paint
 * callback hands that snapshot to mobile_text_painting::paint. Painting applies the mirroring,
 * then picks the arc, sideways, multi-line or single-line routine, each of which lays its text out
 * through layParagraph. Reversed text runs through the same routines, but they erase from a black
 * layer that is then drawn as an image.
 */
#include "mobile_label_editor_pages/rendering/mobile_text_shape_widget.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/canvas/mobile_small_label_layout_policy.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/text/mobile_arc_text_layout.h"
#include "mobile_label_editor/text/mobile_text_layout_policy.h"
#include "mobile_label_editor_pages/rendering/mobile_resizable_widget.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace {
constexpr double kTextPixelsPerFontMm = MobileTextLayoutPolicy::kTextScaleFactor;  // px per mm per scale
constexpr double kTextDefaultFontMm = 16;
constexpr double kTextDefaultWidthMm = 20;
constexpr double kTextDefaultHeightMm = 5;
constexpr double kStrikeRaise = 0.35;
constexpr double kUnboundedTextWidth = 1e7;

// Text painting goes through an image's 96 dpi, as measuring does.
const QImage &textDevice() {
  static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  return device;
}

// A left-to-right paragraph laid out in lines; its widest line and height.
struct TextParagraph {
  std::unique_ptr<QTextLayout> layout;
  double width = 0;
  double height = 0;
  double firstBaseline = 0;
};

// Lays the text out once to find its widest line, then a second time at that width if it wraps or
// is not left-aligned. With decorated false the style's line flags are dropped, for callers that
// draw those lines themselves. With oneLine the layout stops after the first line and the rest of
// the text is left out.
TextParagraph layParagraph(const QString &text, const MobileTextStyle &style, bool decorated, bool oneLine,
                           std::optional<double> wrapWidth, Qt::Alignment alignment) {
  MobileTextStyle used = style;
  if (!decorated) {
    used.underline = used.overline = used.lineThrough = false;
  }
  QString paragraph = text;
  // QTextLayout does not break lines at '\n'; it needs the Unicode line separator.
  paragraph.replace(QLatin1Char('\n'), QChar::LineSeparator);
  const double pixelSize = std::clamp(style.fontPixelSize, MobileTextLayoutPolicy::kMinFontPixelSize,
                                      MobileTextLayoutPolicy::kMaxFontPixelSize);
  const auto lay = [&](double lineWidth, TextParagraph &out) {
    out.layout = std::make_unique<QTextLayout>(paragraph, used.font(), const_cast<QImage *>(&textDevice()));
    QTextOption option(alignment);
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(wrapWidth ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    out.layout->setTextOption(option);
    out.width = out.height = 0;
    out.layout->beginLayout();
    bool first = true;
    for (;;) {
      QTextLine line = out.layout->createLine();
      if (!line.isValid()) {
        break;
      }
      line.setLineWidth(lineWidth);
      const double room = style.lineHeightFactor ? *style.lineHeightFactor * pixelSize : line.height();
      // The line's leading is shared above and below it.
      line.setPosition(QPointF(0, out.height + (room - line.height()) / 2));
      if (first) {
        out.firstBaseline = out.height + (room - line.height()) / 2 + line.ascent();
        first = false;
      }
      out.width = std::max(out.width, line.naturalTextWidth());
      out.height += room;
      if (oneLine) {
        break;
      }
    }
    out.layout->endLayout();
  };
  TextParagraph result;
  // Without a wrap width the lines break only at separators, so the huge width merely keeps it
  // from limiting them.
  lay(wrapWidth ? std::max(*wrapWidth, 1.0) : kUnboundedTextWidth, result);
  if (wrapWidth || alignment != Qt::AlignLeft) {
    // Lines aligned within the block, which is as wide as its widest line.
    const double block = std::max(result.width, 1.0);
    TextParagraph aligned;
    // Alignment is relative to the line width, so centring in the unbounded width would put the
    // text millions of pixels away. The extra 0.01 keeps rounding from wrapping the widest line
    // again in this pass.
    lay(wrapWidth ? std::min(block + 0.01, std::max(*wrapWidth, 1.0)) : block, aligned);
    aligned.width = result.width;
    return aligned;
  }
  return result;
}

void drawParagraph(QPainter &painter, const TextParagraph &paragraph, QPointF at, const QColor &colour) {
  painter.setPen(colour);
  paragraph.layout->draw(&painter, at);
}

// Draws the lines of single-line text; y is the top of the text and the other heights count down
// from it. With a font size of 20, a height of 24 and a baseline at 19, the underline lies at 19,
// the strike at 19 - 0.35 * 20 = 12 and the overline at 24 - 19 = 5.
void drawDecorationLines(QPainter &painter, const MobileTextPainterInputs &in, double x, double y,
                         double width, double th, double baseline, const QColor &colour) {
  if (!in.underline && !in.strikethrough && !in.overline) {
    return;
  }
  const double fs = in.style.fontPixelSize > 0 ? in.style.fontPixelSize : 16.0;
  QPen pen(colour, in.decorationStrokePx);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  const auto line = [&](double at) { painter.drawLine(QLineF(x, y + at, x + width, y + at)); };
  if (in.underline) {
    line(baseline);
  }
  if (in.strikethrough) {
    line(baseline - kStrikeRaise * fs);
  }
  if (in.overline) {
    line(th - baseline);
  }
}

// Moves the decoration switches into the font style, so that the arc, sideways and multi-line
// layouts get their lines from the text layout itself. Single-line text does not use this and
// calls drawDecorationLines instead.
MobileTextStyle decoratedStyle(const MobileTextPainterInputs &in) {
  MobileTextStyle style = in.style;
  style.underline = in.underline;
  style.overline = in.overline;
  style.lineThrough = in.strikethrough;
  return style;
}

// The arc layout; whether it painted.
bool paintArcText(QPainter &painter, QSizeF box, const MobileTextPainterInputs &in, const QColor &colour) {
  // When the policy lays out no arc, nothing has been drawn yet, so the caller can go on to
  // another layout.
  const auto result = MobileTextLayoutPolicy::arcLayout(in.arcClockwise, in.arcFacingInward, in.style,
                                                        in.text, in.arcAngle, in.arcRadiusPx, in.arcSweep);
  if (!result.isLaidOut) {
    return false;
  }
  const MobileTextStyle glyphStyle = decoratedStyle(in);
  // Glyph indices refer to the code points of the arc's render text, not to QChar positions in the
  // original text. The split has to match the layout's, and an index outside the list is skipped.
  const QStringList glyphs =
      MobileTextLayoutPolicy::codePoints(MobileTextLayoutPolicy::arcRenderText(in.text));
  painter.save();
  painter.setClipRect(QRectF(QPointF(0, 0), box), Qt::IntersectClip);
  // Centres the arc's own area in the box: an 80 px wide result in a 100 px box moves right by 10.
  const QPointF centring((box.width() - result.size.width()) / 2, (box.height() - result.size.height()) / 2);
  for (const MobileArcGlyph &glyph : result.glyphs) {
    if (glyph.index < 0 || glyph.index >= glyphs.size()) {
      continue;
    }
    // Each code point is its own small paragraph, so it can be turned about its middle. The layout
    // gives the angle in radians, while QPainter::rotate takes degrees.
    const TextParagraph one =
        layParagraph(glyphs[glyph.index], glyphStyle, true, true, std::nullopt, Qt::AlignLeft);
    painter.save();
    painter.translate(glyph.center + centring);
    painter.rotate(glyph.angle * 180 / std::numbers::pi);
    drawParagraph(painter, one, QPointF(-one.width / 2, -one.height / 2), colour);
    painter.restore();
  }
  painter.restore();
  return true;
}

// Stacks the code points as one centred column, then turns the column a quarter to the left, so
// its height runs along the box's width. That is why textAlign works with the column's height
// here.
void paintSideways(QPainter &painter, QSizeF box, const MobileTextPainterInputs &in, const QColor &colour) {
  const TextParagraph column =
      layParagraph(MobileTextLayoutPolicy::codePoints(in.text).join(QLatin1Char('\n')), decoratedStyle(in),
                   true, false, std::nullopt, Qt::AlignHCenter);
  const double cH = column.height, cW = column.width;
  const double x = in.textAlign == MobileTextAlign::center  ? (box.width() - cH) / 2
                   : in.textAlign == MobileTextAlign::right ? box.width() - cH
                                                            : 0.0;
  painter.save();
  painter.setClipRect(QRectF(QPointF(0, 0), box), Qt::IntersectClip);
  // The origin goes to the lower left of the turned column, because after the turn the column's
  // width points upwards. In a 100 x 40 box, a centred column 20 wide and 60 high starts at (20,
  // 30) and covers x 20 to 80 and y 10 to 30.
  painter.translate(x, (box.height() - cW) / 2 + cW);
  painter.rotate(-90);
  drawParagraph(painter, column, QPointF(0, 0), colour);
  painter.restore();
}

// Wraps at the box width and starts at the top edge; lines that do not fit the height are cut by
// the clip.
void paintMultiLine(QPainter &painter, QSizeF box, const MobileTextPainterInputs &in, const QColor &colour) {
  const TextParagraph block = layParagraph(in.text, decoratedStyle(in), true, false, box.width(),
                                           MobileTextLayoutPolicy::lineAlignment(in.textAlign));
  painter.save();
  painter.setClipRect(QRectF(QPointF(0, 0), box), Qt::IntersectClip);
  drawParagraph(painter, block, QPointF(0, 0), colour);
  painter.restore();
}

// Stretches only the glyphs horizontally and places them by their stretched width. Text 40 px wide
// with a ratio of 1.5 takes 60 px, so centred in a 100 px box it starts at 20.
void paintSingleLine(QPainter &painter, QSizeF box, const MobileTextPainterInputs &in, const QColor &colour,
                     const QColor &decorationColour) {
  const TextParagraph line = layParagraph(in.text, in.style, false, true, std::nullopt, Qt::AlignLeft);
  const double stretch = in.aspectRatio > 0 && std::isfinite(in.aspectRatio) ? in.aspectRatio : 1.0;
  const double tw = line.width, th = line.height;
  const double x = in.textAlign == MobileTextAlign::center  ? (box.width() - tw * stretch) / 2
                   : in.textAlign == MobileTextAlign::right ? box.width() - tw * stretch
                                                            : 0.0;
  const double y = (box.height() - th) / 2;
  painter.save();
  painter.setClipRect(QRectF(QPointF(0, 0), box), Qt::IntersectClip);
  if (stretch != 1) {
    painter.save();
    painter.translate(x, y);
    painter.scale(stretch, 1);
    drawParagraph(painter, line, QPointF(0, 0), colour);
    painter.restore();
  } else {
    drawParagraph(painter, line, QPointF(x, y), colour);
  }
  // Drawn after the scaling is undone: the lines get the stretched width, but their thickness
  // stays the same.
  drawDecorationLines(painter, in, x, y, tw * stretch, th, line.firstBaseline, decorationColour);
  painter.restore();
}

void paintContent(QPainter &painter, QSizeF box, const MobileTextPainterInputs &in) {
  if (!in.reverse) {
    if (paintArcText(painter, box, in, in.colour)) {
      return;
    }
    if (in.isSideways) {
      paintSideways(painter, box, in, in.colour);
    } else if (in.isMultiLine) {
      paintMultiLine(painter, box, in, in.colour);
    } else {
      paintSingleLine(painter, box, in, in.colour, in.colour);
    }
    return;
  }
  // Reversed: a black box, the text and its lines erased from it.
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const QSize pixels(std::max(1, int(std::ceil(box.width() * ratio))),
                     std::max(1, int(std::ceil(box.height() * ratio))));
  // Erasing needs a layer of its own, since on the target painter it would also remove what is
  // already drawn beneath. The device pixel ratio keeps drawing in logical pixels while the layer
  // has the target's resolution.
  QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(ratio);
  layer.fill(Qt::black);
  {
    // This painter must end before the layer is drawn below, hence the inner scope.
    QPainter erase(&layer);
    erase.setRenderHints(painter.renderHints());
    // This mode removes as much of the black as the source is opaque. White serves only as an
    // opaque source; its hue does not show.
    erase.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    const bool arc =
        MobileArcTextLayout::isEnabledRadius(in.arcRadiusPx) && paintArcText(erase, box, in, Qt::white);
    if (!arc) {
      if (in.isSideways) {
        paintSideways(erase, box, in, Qt::white);
      } else if (in.isMultiLine) {
        paintMultiLine(erase, box, in, Qt::white);
      } else {
        paintSingleLine(erase, box, in, Qt::white, Qt::white);
      }
    }
  }
  painter.drawImage(QRectF(QPointF(0, 0), box), layer);
}
}  // namespace

// A field added to the inputs or to the style has to be added here as well, or two differing
// inputs compare equal. The tuples hold references into the two compared objects, so no style is
// copied.
bool MobileTextPainterInputs::operator==(const MobileTextPainterInputs &o) const {
  const auto styleKey = [](const MobileTextStyle &s) {
    return std::tie(s.families, s.fontPixelSize, s.weight, s.italic, s.letterSpacing, s.lineHeightFactor,
                    s.underline, s.overline, s.lineThrough);
  };
  return text == o.text && styleKey(style) == styleKey(o.style) && colour == o.colour &&
         textAlign == o.textAlign && underline == o.underline && strikethrough == o.strikethrough &&
         overline == o.overline && decorationStrokePx == o.decorationStrokePx &&
         aspectRatio == o.aspectRatio && isMultiLine == o.isMultiLine &&
         mirrorHorizontal == o.mirrorHorizontal && mirrorVertical == o.mirrorVertical &&
         isSideways == o.isSideways && arcRadiusPx == o.arcRadiusPx && arcAngle == o.arcAngle &&
         arcClockwise == o.arcClockwise && arcFacingInward == o.arcFacingInward && arcSweep == o.arcSweep &&
         reverse == o.reverse;
}

namespace mobile_text_painting {

void paint(QPainter &painter, QSizeF size, const MobileTextPainterInputs &inputs) {
  // Rejects zero, negative, NaN and infinite sizes before the reversed path derives an image size
  // from them.
  if (!(size.width() > 0 && size.height() > 0) || !std::isfinite(size.width()) ||
      !std::isfinite(size.height())) {
    return;
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Moving by the width and then flipping maps x to width - x, so the box covers itself and the
  // clipping still fits. The vertical flip works the same way, and both together amount to a half
  // turn.
  if (inputs.mirrorHorizontal) {
    painter.translate(size.width(), 0);
    painter.scale(-1, 1);
  }
  if (inputs.mirrorVertical) {
    painter.translate(0, size.height());
    painter.scale(1, -1);
  }
  paintContent(painter, size, inputs);
  painter.restore();
}

}  // namespace mobile_text_painting

// The widget's own width and height win over the shape's and are taken as given; the test for
// sizes above 0 applies to the shape's values. Without either, the box is 20 x 5 mm.
QSizeF MobileTextShapeWidget::boxMm() const {
  const double w = widthMm ? *widthMm : (shape && shape->width > 0 ? shape->width : kTextDefaultWidthMm);
  const double h = heightMm ? *heightMm : (shape && shape->height > 0 ? shape->height : kTextDefaultHeightMm);
  return {w, h};
}

// Resolves the shape's values into pixels and fills in fallbacks. Without a shape it returns the
// default inputs, whose text is empty.
MobileTextPainterInputs MobileTextShapeWidget::painterInputs() const {
  MobileTextPainterInputs in;
  if (!shape) {
    return in;
  }
  const MobileShape &s = *shape;
  const double fontMm = s.textFontSize > 0 ? s.textFontSize : kTextDefaultFontMm;
  const double fontPx = fontMm * scale * kTextPixelsPerFontMm;
  in.style.families =
      QStringList{s.textFontFamily, QString::fromLatin1(MobileTextLayoutPolicy::kFallbackFamily)};
  in.style.fontPixelSize = fontPx;
  in.style.weight = s.isTextBold ? 700 : 400;
  in.style.italic = s.isTextItalic;
  in.style.letterSpacing = s.textLetterSpacing * MobileTextLayoutPolicy::kLetterSpacingScale;
  // A spacing of exactly 1 leaves the factor unset, so the layout uses the font's natural line
  // height instead of 1 times the font size.
  if (s.textLineSpacing != 1) {
    in.style.lineHeightFactor = s.textLineSpacing;
  }
  // Index 0 is black text, and index 1 sets reverse below, where the text is erased and this
  // colour goes unused. Other indices paint white text without a box.
  in.colour = s.textColorSchemeIndex == 0 ? QColor(Qt::black) : QColor(Qt::white);
  in.text = displayText ? *displayText : s.displayCharTemplateDataFor(s.textContent);
  // An empty displayText also ends up as the placeholder; it does not fall back to the shape's
  // content.
  if (in.text.isEmpty()) {
    in.text = i18n::tr(QStringLiteral("mobileEditorTextPlaceholder"));
  }
  in.textAlign = s.textAlign;
  in.underline = s.isTextUnderline;
  in.strikethrough = s.isTextStrikethrough;
  in.overline = s.isTextOverline;
  in.decorationStrokePx = MobileSmallLabelLayoutPolicy::previewDecorationStrokePx(scale / 2.42, fontPx);
  in.aspectRatio = s.textAspectRatio > 0 ? s.textAspectRatio : 1.0;
  // A line break forces the multi-line layout even if the shape's flag is off. build reads this
  // result for the handles and proportions, so the frame agrees with what is painted.
  in.isMultiLine = s.isMultiLine || in.text.contains(QLatin1Char('\n'));
  in.mirrorHorizontal = s.isTextMirrorHorizontal;
  in.mirrorVertical = s.isTextMirrorVertical;
  in.isSideways = s.isTextSideways;
  in.arcRadiusPx = s.textArcRadius * scale;
  in.arcAngle = s.textArcAngle;
  in.arcClockwise = s.textArcClockwise;
  in.arcFacingInward = s.textArcFacingInward;
  in.arcSweep = s.textArcSweep;
  in.reverse = s.textColorSchemeIndex == 1;
  return in;
}

std::shared_ptr<CanvasNode> MobileTextShapeWidget::build(CanvasGestureStateTable &table,
                                                         const std::weak_ptr<const void> &owner) const {
  if (!shape) {
    return std::make_shared<CanvasNode>();
  }
  const QSizeF box = boxMm();
  const MobileTextPainterInputs inputs = painterInputs();
  const bool locked = readOnly || shape->locked;
  auto body = std::make_shared<CanvasNode>();
  body->key = QStringLiteral("mobile_shape_body");
  body->size = box * scale;
  body->rotationDeg = std::isfinite(shape->rotation) ? shape->rotation : 0.0;
  body->behavior = CanvasNode::HitBehavior::opaque;
  // The inputs are captured by value, so painting does not read the shape again; a changed shape
  // shows after the next build.
  body->paintSelf = [inputs](QPainter &p, QSizeF size) { mobile_text_painting::paint(p, size, inputs); };
  if (onTap) {
    // The tap stays active on locked and read-only shapes, since the lock below withholds just the
    // frame's callbacks.
    const auto tap = onTap;
    body->onTap = [tap](QPointF) { tap(); };
  }
  MobileResizableWidget frame;
  frame.child = body;
  frame.widthMm = box.width();
  frame.heightMm = box.height();
  const double centreX = centerXMm ? *centerXMm : shape->x;
  // The shape's x and y are its centre, while the frame takes its top-left corner: a centre of 50
  // with a width of 20 gives 40. centerXMm replaces the horizontal centre alone.
  frame.leftMm = centreX - box.width() / 2;
  frame.topMm = shape->y - box.height() / 2;
  frame.isSelected = isSelected;
  frame.scale = scale;
  // A locked shape still gets its frame, but with the interaction callbacks left empty.
  if (!locked) {
    frame.onInteractionStart = onInteractionStart;
    frame.onDragDelta = onDragDelta;
    frame.onInteractionEnd = onInteractionEnd;
    frame.onResize = onResize;
    frame.onMove = onMove;
  }
  frame.showSideHandles = inputs.isMultiLine;
  frame.isLocked = locked;
  frame.rotation = shape->rotation;
  frame.keepAspectRatio = !inputs.isMultiLine;
  frame.bodyHitTestBehavior = CanvasNode::HitBehavior::translucent;
  frame.enableBodyDrag = true;
  frame.scopeContext = scopeContext;
  frame.frames = frames;
  return frame.build(table, owner, QStringLiteral("text_frame"));
}
