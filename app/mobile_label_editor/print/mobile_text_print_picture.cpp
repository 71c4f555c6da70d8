/*
 * Draws a phone text as one picture at print scale, encodes it and fits the desktop text element
 * to it. The shape's values are first scaled to canvas units; draw() then lays the text out as
 * arc, sideways, wrapped or plain, paints it, flips it and last turns it. The picture may outgrow
 * the text box, so its size and shift travel with the image through render() to the callback,
 * which divides them by k and writes them to the element. Exceptions from drawing or encoding end
 * in render(), whose callers get an empty result instead.
 */
#include "mobile_label_editor/print/mobile_text_print_picture.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "label_editor/deprecated/editor_widgets/text_widget.h"
#include "link/globals_error_log.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_picture_geometry.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor/text/mobile_text_layout_policy.h"

#include <QPainter>
#include <QPointer>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// Limits a side only where the text outgrows its box; a box side that holds its text keeps its own
// length.
constexpr double kTextPictureMaxSide = 8000;
constexpr double kTextPictureUnbounded = 1e7;

// Text is measured and drawn for a 96-dpi device, as the desktop text elements measure.
QImage *textPictureMeasuringDevice() {
  // Only the metrics of this image matter: nothing is painted on it, so one pixel is enough and
  // one instance serves each layout.
  static QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  return &device;
}

// A laid-out paragraph: lines placed top to bottom, each line box the style's line
// height (the font's own, or factor x pixel size with the glyphs centred in it).
class TextPictureParagraph {
 public:
  TextPictureParagraph(const QString &text, const MobileTextStyle &style, Qt::Alignment alignment,
                       bool oneLine, std::optional<double> maxWidth) {
    QString paragraph = text;
    // QTextLayout does not break a line at '\n', only at the Unicode line separator.
    paragraph.replace(QLatin1Char('\n'), QChar::LineSeparator);
    _layout = std::make_unique<QTextLayout>(paragraph, style.font(), textPictureMeasuringDevice());
    QTextOption option(alignment);
    option.setTextDirection(Qt::LeftToRight);
    // With a width, a word longer than the line is broken inside; without one, only line
    // separators end a line.
    option.setWrapMode(maxWidth ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    _layout->setTextOption(option);
    const double pixelSize = std::clamp(style.fontPixelSize, MobileTextLayoutPolicy::kMinFontPixelSize,
                                        MobileTextLayoutPolicy::kMaxFontPixelSize);
    // Twice: the first pass finds the widest line, across which unbounded lines align.
    for (int pass = 0; pass < 2; ++pass) {
      const double lineWidth = maxWidth ? *maxWidth : pass == 0 ? kTextPictureUnbounded : _contentWidth;
      double y = 0;
      double widest = 0;
      bool first = true;
      _layout->beginLayout();
      for (;;) {
        QTextLine line = _layout->createLine();
        if (!line.isValid())
          break;
        line.setLineWidth(lineWidth);
        const double box = style.lineHeightFactor ? *style.lineHeightFactor * pixelSize : line.height();
        line.setPosition(QPointF(0, y + (box - line.height()) / 2));
        if (first)
          _baseline = y + (box - line.height()) / 2 + line.ascent();
        first = false;
        widest = std::max(widest, line.naturalTextWidth());
        y += box;
        if (oneLine)
          break;
      }
      _layout->endLayout();
      _contentWidth = widest;
      _height = y;
      // A given width is already what the lines align in, so a second pass would change nothing.
      if (maxWidth)
        break;
    }
  }

  double contentWidth() const { return _contentWidth; }
  double height() const { return _height; }
  // The first line's alphabetic baseline from the paragraph's top.
  double baseline() const { return _baseline; }
  void draw(QPainter &painter, QPointF at) const { _layout->draw(&painter, at); }

 private:
  std::unique_ptr<QTextLayout> _layout;
  double _contentWidth = 0;
  double _height = 0;
  double _baseline = 0;
};

QImage textPictureCanvas(int w, int h, bool reverse) {
  // An image with a zero side is null, so each side is raised to 1; a null image then means the
  // allocation failed.
  QImage canvas(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32_Premultiplied);
  if (canvas.isNull())
    throw std::runtime_error("cannot allocate a text canvas of " + std::to_string(w) + " x " +
                             std::to_string(h));
  // A new QImage holds uninitialised pixels, so the background has to be filled before anything is
  // drawn.
  canvas.fill(reverse ? Qt::black : Qt::white);
  return canvas;
}

bool textPictureHasInputLinker(const MobileShape &shape) {
  for (const MobileConstDataLinkerPtr &linker : shape.dataLinkers) {
    if (!linker)
      continue;
    if (linker->type() == QStringLiteral("inputVariable"))
      return true;
    // A shared variable counts by the linker it wraps; only one level is opened.
    if (const auto *shared = dynamic_cast<const MobileSharedVariableLinker *>(linker.get())) {
      if (shared->internalLinker && shared->internalLinker->type() == QStringLiteral("inputVariable"))
        return true;
    }
  }
  return false;
}

}  // namespace

// Lengths (font size, box, arc radius) take the factor s; angles, factors and letter spacing are
// copied as they are. Example: a 30 mm wide box at s = 4 becomes 120 canvas units, and draw()
// makes 240 pixels of it at k = 2.
MobileTextRenderInput MobileTextRenderInput::fromShape(const MobileShape &shape, double s, double rotation,
                                                       const QString &text, double k) {
  MobileTextRenderInput in;
  in.text = text;
  in.fontFamily = shape.textFontFamily;
  in.fontSize = shape.textFontSize * s;
  in.boxWidth = shape.width * s;
  in.boxHeight = shape.height * s;
  in.bold = shape.isTextBold;
  in.italic = shape.isTextItalic;
  in.underline = shape.isTextUnderline;
  in.overline = shape.isTextOverline;
  in.strikethrough = shape.isTextStrikethrough;
  in.multiLine = shape.isMultiLine;
  in.sideways = shape.isTextSideways;
  in.letterSpacing = shape.textLetterSpacing;
  in.lineSpacing = shape.textLineSpacing;
  in.aspectRatio = shape.textAspectRatio;
  in.arcClockwise = shape.textArcClockwise;
  in.arcFacingInward = shape.textArcFacingInward;
  in.arcAngle = shape.textArcAngle;
  in.arcRadius = shape.textArcRadius * s;
  in.arcSweep = shape.textArcSweep;
  in.mirrorHorizontal = shape.isTextMirrorHorizontal;
  in.mirrorVertical = shape.isTextMirrorVertical;
  in.rotation = rotation;
  in.k = k;
  in.align = shape.textAlign;
  in.reverse = shape.textColorSchemeIndex == 1;
  return in;
}

MobileTextPicture mobile_text_print_picture::draw(const MobileTextRenderInput &in) {
  const double k = in.k;
  // NaN passes through std::max in this argument order, so the finiteness check below catches it
  // as well as infinity.
  const double wb = std::max(in.boxWidth * k, 1.0);
  const double hb = std::max(in.boxHeight * k, 1.0);
  if (!std::isfinite(wb) || !std::isfinite(hb))
    throw std::runtime_error("the text box has no finite size");
  const QColor ink = in.reverse ? Qt::white : Qt::black;

  // The base style; the decorated one adds the chosen lines.
  MobileTextStyle base;
  base.families = QStringList{in.fontFamily, QString::fromLatin1(MobileTextLayoutPolicy::kFallbackFamily)};
  base.fontPixelSize = in.fontSize * k * MobileTextLayoutPolicy::kTextScaleFactor;
  base.weight = in.bold ? 700 : 400;
  base.italic = in.italic;
  base.letterSpacing = in.letterSpacing * MobileTextLayoutPolicy::kLetterSpacingScale * k;
  // A spacing of exactly 1 leaves the factor unset, which selects the font's own line height and
  // not 1 x the pixel size.
  if (in.lineSpacing != 1.0)
    base.lineHeightFactor = in.lineSpacing;
  MobileTextStyle decorated = base;
  decorated.underline = in.underline;
  decorated.lineThrough = in.strikethrough;
  decorated.overline = in.overline;
  const double p = base.fontPixelSize;

  const MobileArcTextLayoutResult arc = MobileTextLayoutPolicy::arcLayout(
      in.arcClockwise, in.arcFacingInward, decorated, in.text, in.arcAngle, in.arcRadius * k, in.arcSweep);
  const bool onArc = arc.isLaidOut;
  // The layouts exclude one another: an arc that could be laid out wins over sideways, and
  // sideways over wrapped. A line break wraps the text even when the shape is not multi-line.
  const bool wrapped = !onArc && !in.sideways && (in.multiLine || in.text.contains(QLatin1Char('\n')));

  // Sideways text becomes a column with one entry per line, which is turned as a whole when it is
  // painted.
  const QString painterText =
      in.sideways ? MobileTextLayoutPolicy::codePoints(in.text).join(QLatin1Char('\n')) : in.text;
  const TextPictureParagraph paragraph(
      painterText, wrapped || in.sideways ? decorated : base,
      MobileTextLayoutPolicy::lineAlignment(in.sideways ? MobileTextAlign::center : in.align),
      !(wrapped || in.sideways), wrapped ? std::optional<double>(wb) : std::nullopt);

  // Only plain text is stretched. The negated comparison also sends zero, negative and NaN ratios
  // to 1.
  const double a = onArc || wrapped || in.sideways || !(in.aspectRatio > 0) ? 1.0 : in.aspectRatio;
  double tw = 0;
  double th = 0;
  if (onArc) {
    tw = arc.size.width();
    th = arc.size.height();
  } else if (in.sideways) {
    // The column is painted after a quarter turn, so its sides swap: 40 wide and 200 high takes
    // 200 x 40 in the picture.
    tw = paragraph.height();
    th = paragraph.contentWidth();
  } else {
    tw = paragraph.contentWidth() * a;
    th = paragraph.height();
  }

  // Text that overflows widens the picture instead of being cut: in a box of 300, a text 350 wide
  // gives 352. Wrapped text keeps the box width and can grow only in height.
  const double e = !wrapped && tw > wb ? std::min(tw + 2, kTextPictureMaxSide) : wb;
  const double f = th > hb ? std::min(th + 2, kTextPictureMaxSide) : hb;
  // The pixels are whole while e and f keep their fractions, which go on into the reported size.
  QImage picture = textPictureCanvas(int(e), int(f), in.reverse);

  // g only ever shrinks. It drops below 1 when the side limit bites: a text 10000 wide gets e =
  // 8000 and g = 0.8. The height is tested after that shrink, so a height of 9000 is already down
  // to 7200 and needs no more.
  double g = 1;
  if (tw > e && tw > 0)
    g = e / tw;
  if (th * g > f && th > 0)
    g = f / th;
  g = std::clamp(g, 0.001, 1.0);
  const double top = MobileTextLayoutPolicy::paintTop(wrapped, f, th * g);
  // The free width goes wholly to the left for right alignment and half for centre; other
  // alignments start at 0.
  double left = e - tw * g;
  if (in.align == MobileTextAlign::center)
    left /= 2;
  else if (in.align != MobileTextAlign::right)
    left = 0;

  {
    // The enclosing block ends this painter before the image is flipped or copied below.
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(ink);
    painter.save();
    if (onArc) {
      // The glyph indices are matched against the code points of the arc's render text, not of the
      // input text; an index outside that list is skipped.
      const QStringList glyphs =
          MobileTextLayoutPolicy::codePoints(MobileTextLayoutPolicy::arcRenderText(in.text));
      painter.translate(left, top);
      painter.scale(g, g);
      for (const MobileArcGlyph &glyph : arc.glyphs) {
        if (glyph.index < 0 || glyph.index >= glyphs.size())
          continue;
        // Each glyph is its own one-line paragraph, turned about its middle, which is why it is
        // drawn at minus half its size.
        const TextPictureParagraph one(glyphs.at(glyph.index), decorated, Qt::AlignLeft, true, std::nullopt);
        painter.save();
        painter.translate(glyph.center);
        painter.rotate(qRadiansToDegrees(glyph.angle));
        one.draw(painter, QPointF(-one.contentWidth() / 2, -one.height() / 2));
        painter.restore();
      }
    } else if (in.sideways) {
      // Starting from the bottom left corner and turning by -90 degrees, the paragraph's x axis
      // runs up and its y axis runs right. It therefore fills the area from top to top + th * g.
      painter.translate(left, top + th * g);
      painter.rotate(-90);
      painter.scale(g, g);
      paragraph.draw(painter, QPointF(0, 0));
    } else if (a * g != 1 || g != 1) {
      painter.translate(left, top);
      // tw already contains a: a content width of 100 with a = 1.5 gives tw = 150, and at g = 0.8
      // both this scale and tw * g come to 120.
      painter.scale(a * g, g);
      paragraph.draw(painter, QPointF(0, 0));
    } else {
      paragraph.draw(painter, QPointF(left, top));
    }
    // Drops the translation and scale, so the lines below are given in picture pixels and carry g
    // themselves.
    painter.restore();
    // The decoration lines of plain and wrapped text are drawn by hand, at the
    // phone's thickness.
    if (!onArc && !in.sideways && (in.underline || in.strikethrough || in.overline)) {
      QPen pen(ink);
      // The thickness is 5 % of the drawn pixel size: 40 gives 2 pixels, while 10 would give 0.5
      // and is raised to 1.
      pen.setWidthF(std::clamp(p * g * 0.05, 1.0, 20.0));
      pen.setCapStyle(Qt::FlatCap);
      painter.setPen(pen);
      const double b = paragraph.baseline();
      const auto lineAt = [&](double y) { painter.drawLine(QPointF(left, y), QPointF(left + tw * g, y)); };
      if (in.underline)
        lineAt(top + b * g);
      if (in.strikethrough)
        lineAt(top + b * g - p * g * 0.35);
      if (in.overline)
        lineAt(top + (th - b) * g);
    }
  }
  // Mirroring flips the drawn text and its lines on the plain background: the same as
  // drawing through a flipped transform, and the exact flip of the unmirrored pixels.
  if (in.mirrorHorizontal || in.mirrorVertical)
    picture = picture.mirrored(in.mirrorHorizontal, in.mirrorVertical);
  if (picture.isNull())
    throw std::runtime_error("cannot allocate the mirrored text picture");
  // No outline: a printed text looks as the canvas and the preview show it.

  const double turned = std::fmod(std::fmod(in.rotation, 360) + 360, 360);
  // The angle is now within 0 to 360: -90 became 270, and 720 became 0 and needs no turn. A NaN or
  // infinite rotation ends as NaN and leaves the picture unturned.
  if (std::isfinite(turned) && turned != 0) {
    const double r = qDegreesToRadians(in.rotation);
    const double c = std::abs(std::cos(r));
    const double sn = std::abs(std::sin(r));
    const double iw = picture.width();
    const double ih = picture.height();
    // The canvas is the bounding box of the turned picture: 200 x 100 at 30 degrees needs 223.2 x
    // 186.6, rounded up. Its corners show the same background as the text.
    QImage rotated = textPictureCanvas(mobile_picture_geometry::wholePixelsUp(iw * c + ih * sn),
                                       mobile_picture_geometry::wholePixelsUp(iw * sn + ih * c), in.reverse);
    {
      QPainter painter(&rotated);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.translate(rotated.width() / 2.0, rotated.height() / 2.0);
      painter.rotate(in.rotation);
      painter.drawImage(QPointF(-iw / 2, -ih / 2), picture);
    }
    picture = rotated;
  }

  MobileTextPicture out;
  out.image = picture;
  // The shift depends on how far the picture outgrew the box; both differences are 0 when the text
  // fits.
  out.offset = MobileTextLayoutPolicy::printExpansionAnchorShift(wrapped, in.align, f - hb, e - wb);
  // The size before the turn, even when the image itself was enlarged by it.
  out.size = QSizeF(e, f);
  return out;
}

// The input is taken by value, so the coroutine's frame owns it across the suspension while
// encoding.
QCoro::Task<_MobileTextRenderResult> mobile_text_print_picture::render(MobileTextRenderInput input) {
  _MobileTextRenderResult result;
  try {
    const MobileTextPicture picture = draw(input);
    QByteArray bytes = co_await MobilePrintPreviewAdapter::_encodeImageForPrint(picture.image);
    if (bytes.isEmpty())
      throw std::runtime_error("the text picture could not be encoded");
    result.bytes = std::move(bytes);
    result.offset = picture.offset;
    result.size = picture.size;
  } catch (const std::exception &error) {
    const QString message =
        QStringLiteral("_renderMobileTextToPng failed: ") + QString::fromUtf8(error.what());
    sdk_func::error(message);
    globals::errorLogs(message);
    result = {};
  }
  co_return result;
}

QCoro::Task<_MobileTextRenderResult> MobilePrintPreviewAdapter::_renderMobileTextToPng(
    MobileTextRenderInput input) {
  return mobile_text_print_picture::render(std::move(input));
}

QString mobile_text_print_picture::printedText(const MobileShape &shape,
                                               const deprecated::TextWidgetController &element) {
  // With an input variable the text is built from the shape's data for the element's current page;
  // otherwise the element supplies its own. An empty result falls back to the shape's stored text,
  // and to the placeholder when that is empty too.
  QString text = textPictureHasInputLinker(shape)
                     ? shape.displayCharTemplateDataFor(shape.linkerDisplayDataAt(element.pageIndex()))
                     : element.displayCharTemplateData();
  if (text.isEmpty()) {
    text = shape.textContent.isEmpty() ? i18n::tr(QStringLiteral("mobileEditorTextPlaceholder"))
                                       : shape.displayCharTemplateDataFor(shape.textContent);
  }
  return text;
}

std::function<QCoro::Task<QByteArray>(double)> mobile_text_print_picture::callback(
    std::shared_ptr<const MobileShape> shape, double s, double rotation,
    deprecated::TextWidgetController *element, double placedX, double placedY) {
  QPointer<deprecated::TextWidgetController> weak(element);
  // The captures live in the returned function object, not in the coroutine's frame, so that
  // object must outlive each task it started.
  return [shape, s, rotation, weak, placedX, placedY](double k) -> QCoro::Task<QByteArray> {
    if (!weak || !shape)
      co_return QByteArray();
    // The text is read at each call, before the first suspension, so it belongs to the page the
    // element shows then.
    const MobileTextRenderInput input =
        MobileTextRenderInput::fromShape(*shape, s, rotation, printedText(*shape, *weak), k);
    const _MobileTextRenderResult result = co_await render(input);
    const QByteArray bytes =
        MobilePrintPreviewAdapter::_requireRenderBytes(result.bytes, QStringLiteral("MobileShapeType.text"));
    // The element may be gone while the picture was encoded.
    if (weak && !result.size.isEmpty() && k > 0) {
      // Counted from the placed position, not the current one, so repeated calls do not add up.
      // Example: placed at 50 with a shift of -10 pixels at k = 2, the element goes to 45.
      weak->setXPos(placedX + result.offset.x() / k);
      weak->setYPos(placedY + result.offset.y() / k);
      weak->setWidthValue(result.size.width() / k);
      weak->setHeightValue(result.size.height() / k);
    }
    co_return bytes;
  };
}
