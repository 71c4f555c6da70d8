/*
 * Draws barcodes, their human-readable text and two-dimensional codes into images and hands these
 * to the preview adapter for encoding. The three callback makers capture a shape and a weak
 * element; when called with a print scale, the callback reads the element's current values and
 * runs one of the render coroutines. Bars and 2D symbols are drawn upright, then mirrored, then
 * turned, while the separate text strip is neither mirrored nor turned. Exceptions thrown while
 * drawing are logged and become empty bytes.
 */
#include "mobile_label_editor/print/mobile_code_print_picture.h"

#include "core/sdk_log.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/elements/support/code_painter.h"
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"
#include "link/globals_error_log.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_picture_geometry.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor/text/mobile_text_layout_policy.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Upper limit in pixels for a side computed by codeCanvasPixels and for the height of the text
// strip; a turned picture takes its size from its corners instead.
constexpr int kCodePictureMaxSide = 9999;

QImage codePictureCanvas(int w, int h, bool black) {
  QImage canvas(w, h, QImage::Format_ARGB32_Premultiplied);
  // QImage reports a failed allocation as a null image, not by throwing; the throw lets the render
  // functions' catch blocks handle it like other drawing errors.
  if (canvas.isNull())
    throw std::runtime_error("cannot allocate a code canvas of " + std::to_string(w) + " x " +
                             std::to_string(h));
  // A new QImage holds uninitialised pixels, so the fill must come before any drawing.
  canvas.fill(black ? Qt::black : Qt::white);
  return canvas;
}

// Mirroring flips what was drawn on the plain background within the W x H canvas:
// the same as drawing through a flipped transform, and the exact flip of the
// unmirrored pixels.
QImage codePictureMirrored(const QImage &picture, bool horizontal, bool vertical) {
  if (!horizontal && !vertical)
    return picture;
  QImage mirrored = picture.mirrored(horizontal, vertical);
  if (mirrored.isNull())
    throw std::runtime_error("cannot allocate the mirrored code picture");
  return mirrored;
}

// Turned about the top-left corner onto a white canvas that just holds its four
// corners (white also behind a reversed code).
QImage codePictureTurned(const QImage &picture, double rotation) {
  if (rotation == 0)
    return picture;
  // The four corners are rotated about the origin to find the bounding box. A 200 x 100 picture at
  // 90 degrees has x values 0, 0, -100, -100 and y values 0, 200, 0, 200, which gives a canvas
  // about 100 wide and 200 high.
  const double a = rotation * M_PI / 180;
  const double w = picture.width(), h = picture.height();
  const double c = std::cos(a), s = std::sin(a);
  const double xs[] = {0, w * c, -h * s, w * c - h * s};
  const double ys[] = {0, w * s, h * c, w * s + h * c};
  const auto [minX, maxX] = std::minmax_element(std::begin(xs), std::end(xs));
  const auto [minY, maxY] = std::minmax_element(std::begin(ys), std::end(ys));
  QImage turned = codePictureCanvas(mobile_picture_geometry::wholePixelsUp(*maxX - *minX),
                                    mobile_picture_geometry::wholePixelsUp(*maxY - *minY), false);
  QPainter painter(&turned);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // QPainter applies the transform set last to the points first, so the picture is rotated and
  // then shifted until its smallest corner is at 0,0. In the 90-degree case the shift is 100 to
  // the right; without it the picture would fall outside the canvas.
  painter.translate(-*minX, -*minY);
  painter.rotate(rotation);
  painter.drawImage(QPointF(0, 0), picture);
  return turned;
}

// The size given here is already multiplied by the print scale, and codePictureFont uses it as a
// pixel size. The fallback family comes second, so it serves when the wanted family is missing.
CodeTextStyle codePictureTextStyle(const QString &family, double pt, bool reverse) {
  CodeTextStyle style;
  style.color = reverse ? Qt::white : Qt::black;
  style.fontSize = pt;
  style.fontWeight = 400;
  style.fontFamilies = QStringList{family, QString::fromLatin1(MobileTextLayoutPolicy::kFallbackFamily)};
  return style;
}

QFont codePictureFont(const CodeTextStyle &style) {
  MobileTextStyle text;
  text.families = style.fontFamilies;
  text.fontPixelSize = style.fontSize.value_or(0);
  text.weight = style.fontWeight;
  return text.font();
}

// Text is measured for a 96-dpi device, as it is drawn on a QImage.
QImage *codePictureMeasuringDevice() {
  // The static image lives as long as the program, so the returned pointer stays valid for each
  // caller.
  static QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  return &device;
}

void codePictureLog(const QString &prefix, const std::exception &error) {
  const QString message = prefix + QString::fromUtf8(error.what());
  sdk_func::error(message);
  globals::errorLogs(message);
}

}  // namespace

int mobile_code_print_picture::codeCanvasPixels(double length, double k) {
  // Rounds before clamping: 25.4 units at k = 8 is 203.2 and gives 203, while a length of 0 gives
  // 1, so the canvas is never empty.
  const double pixels = std::round(length * k);
  // Infinity and NaN are caught here because clamp would pass a NaN through, and converting that
  // to int is undefined.
  if (!std::isfinite(pixels))
    return 1;
  return int(std::clamp(pixels, 1.0, double(kCodePictureMaxSide)));
}

// Serves the pictures without a separate text: segmented symbologies, whose digits the painter
// places among the bars, and barcodes shown without text. The text style must already be in
// pixels, whereas the vertical offset is scaled here.
CodeVectorPainter mobile_code_print_picture::buildBarcode1DVectorPainter(const MobileBarcode1DRenderInput &in,
                                                                         const CodeTextStyle &textStyle) {
  CodeVectorPainterOptions options;
  options.textStyle = textStyle;
  options.textAlign = in.align;
  options.maintainAspectRatio = false;
  options.isUnregularBarcode = in.segmentedSymbology;
  options.autoScaleSegmentedHrt = in.segmentedSymbology;
  options.painterDrawsHrt = in.showText && in.segmentedSymbology;
  options.textAbove = in.textAbove;
  options.textReverse = in.reverse;
  options.hrtVerticalOffset = in.segmentedSymbology ? in.hrtVerticalOffset * in.k : 0;
  return CodeVectorPainter(in.vector, options);
}

// The input is taken by value so that the coroutine owns its data while it is suspended. A missing
// vector or one without rectangles gives empty bytes without a log entry.
QCoro::Task<QByteArray> mobile_code_print_picture::renderBarcode1DFromVector(MobileBarcode1DRenderInput in) {
  if (!in.vector || in.vector->rectangles.empty())
    co_return QByteArray();
  QImage picture;
  try {
    const double k = in.k;
    const int w = codeCanvasPixels(in.width, k);
    const int h = codeCanvasPixels(in.height, k);
    picture = codePictureCanvas(w, h, in.reverse);
    const double pt = in.fontSize * k;
    const CodeTextStyle style = codePictureTextStyle(in.fontFamily, pt, in.reverse);
    // Set only when text is shown, the symbology is not segmented and a text was supplied; this
    // choice decides between the two layouts below.
    const std::optional<QString> separate =
        in.showText && !in.segmentedSymbology ? in.text : std::optional<QString>();
    {
      // The painter lives in an inner block so that it has finished with the picture before the
      // picture is mirrored and turned.
      QPainter painter(&picture);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setRenderHint(QPainter::TextAntialiasing);
      if (separate) {
        // The text band is 1.25 font heights plus a gap of 0.15, and a positive offset widens it.
        // With pt = 24 and no offset it is 30 + 3.6 = 33.6, so a picture 100 high leaves 66.4 for
        // the bars. The clamp keeps at least one pixel of bars when the text needs more than the
        // whole height.
        const double o = in.hrtVerticalOffset * k;
        const double pad = 0.15 * pt;
        const double band = 1.25 * pt + pad + std::max(o, 0.0);
        const double barsHeight = std::clamp(h - band, 1.0, double(h));
        // An unset, negative or non-finite bar width means the full canvas width. The left offset
        // is then limited to the room that remains, so the bars cannot run past the right edge.
        const double barsWidth = std::isfinite(in.barsWidth) && in.barsWidth > 0
                                     ? std::min(in.barsWidth * k, double(w))
                                     : double(w);
        const double barsLeft = std::isfinite(in.barsOffsetX) && in.barsOffsetX > 0
                                    ? std::min(in.barsOffsetX * k, std::max(w - barsWidth, 0.0))
                                    : 0.0;
        CodeVectorPainterOptions options;
        options.textStyle = style;
        options.textAlign = in.align;
        options.maintainAspectRatio = false;
        options.painterDrawsHrt = false;
        options.textAbove = in.textAbove;
        options.textReverse = in.reverse;
        // The shift applies to the bars alone; restoring the painter lets the text below be placed
        // in canvas coordinates again.
        painter.save();
        painter.translate(barsLeft, in.textAbove ? band : 0.0);
        CodeVectorPainter(in.vector, options).paint(painter, QSizeF(barsWidth, barsHeight));
        painter.restore();
        // A negative offset pulls the text towards the bars, at most by the bar height plus the
        // gap. With pt = 24, height 100 and text below, an offset of -10 puts the top at 66.4 +
        // 3.6 - 10 = 60, over the lower bars. An offset of +5 shrinks the bars to 61.4 and puts
        // the top at 70, so the 30-pixel text line still ends at 100.
        const double q = std::clamp(-std::min(o, 0.0), 0.0, barsHeight + pad);
        const double top = in.textAbove ? q : barsHeight + pad + std::max(o, 0.0) - q;
        _paintExternalBarcodeHrt(painter, *separate, style, w, top, in.align);
      } else {
        buildBarcode1DVectorPainter(in, style).paint(painter, QSizeF(w, h));
      }
    }
    // Mirroring comes first because it flips along the code's own axes; after a turn by, say, 30
    // degrees the same flip would give a different picture. Any text drawn with the bars is
    // flipped and turned too.
    picture =
        codePictureTurned(codePictureMirrored(picture, in.mirrorHorizontal, in.mirrorVertical), in.rotation);
  } catch (const std::exception &error) {
    codePictureLog(QStringLiteral("renderBarcode1DFromVector failed: "), error);
    co_return QByteArray();
  }
  // Encoding happens outside the try block, so an exception from it reaches the awaiting caller
  // instead of becoming empty bytes here.
  co_return co_await MobilePrintPreviewAdapter::_encodeImageForPrint(picture);
}

void mobile_code_print_picture::_paintExternalBarcodeHrt(QPainter &painter, const QString &text,
                                                         const CodeTextStyle &style, double wcWidth,
                                                         double top, Qt::Alignment align) {
  const QFont font = codePictureFont(style);
  const QFontMetricsF metrics(font, codePictureMeasuringDevice());
  painter.save();
  painter.setFont(font);
  painter.setPen(style.color);
  // drawText places text by its baseline, so the ascent is added to the requested top edge.
  const double baseline = top + metrics.ascent();
  // A single character has no gaps to share out and would divide by zero below, so it takes the
  // other branch, where it is centred unless left or right is also set.
  if ((align & Qt::AlignJustify) && text.size() > 1) {
    std::vector<double> widths;
    double sum = 0;
    for (const QChar c : text) {
      widths.push_back(metrics.horizontalAdvance(c));
      sum += widths.back();
    }
    // Five characters of 10 pixels on a width of 90 leave 40 for four gaps, so they start at 0,
    // 20, 40, 60 and 80 and the last ends at 90. Text wider than the canvas gets a gap of 0 and
    // runs over the right edge.
    const double gap = std::max((wcWidth - sum) / double(text.size() - 1), 0.0);
    double x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
      painter.drawText(QPointF(x + double(i) * gap, baseline), QString(text.at(i)));
      x += widths[size_t(i)];
    }
  } else {
    // Capping the width keeps x from going negative, so text that is too long starts at the left
    // edge whatever its alignment and loses its end, not its beginning.
    const double textWidth = std::min(metrics.horizontalAdvance(text), wcWidth);
    double x = (wcWidth - textWidth) / 2;
    if (align & Qt::AlignLeft)
      x = 0;
    else if (align & Qt::AlignRight)
      x = wcWidth - textWidth;
    painter.drawText(QPointF(x, baseline), text);
  }
  painter.restore();
}

QCoro::Task<QByteArray> mobile_code_print_picture::_renderBarcodeHrtToPng(QString fontFamily, QString text,
                                                                          Qt::Alignment align, bool reverse,
                                                                          double fontSize, double k,
                                                                          double width) {
  // Written as a negated comparison so that a NaN scale is rejected as well.
  if (text.isEmpty() || !(k > 0))
    co_return QByteArray();
  QImage picture;
  try {
    const int w = codeCanvasPixels(width, k);
    const double pt = fontSize * k;
    // A font size of 3 at k = 8 gives pt = 24 and 33.6, so 34 rows; the text starts 3.6 pixels
    // down. A non-finite size falls back to one row.
    const double rows = std::ceil(1.4 * pt);
    const int h = std::isfinite(rows) ? int(std::clamp(rows, 1.0, double(kCodePictureMaxSide))) : 1;
    picture = codePictureCanvas(w, h, reverse);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    _paintExternalBarcodeHrt(painter, text, codePictureTextStyle(fontFamily, pt, reverse), w, 0.15 * pt,
                             align);
  } catch (const std::exception &error) {
    codePictureLog(QStringLiteral("_renderBarcodeHrtToPng failed: "), error);
    // Discards a partly drawn strip, so a failed drawing reaches the check below as empty bytes
    // and not as a damaged picture.
    picture = QImage();
  }
  QByteArray bytes;
  if (!picture.isNull())
    bytes = co_await MobilePrintPreviewAdapter::_encodeImageForPrint(picture);
  co_return MobilePrintPreviewAdapter::_requireRenderBytes(bytes, QStringLiteral("barcodeHrt"));
}

QCoro::Task<QByteArray> mobile_code_print_picture::_renderVectorToPng(
    std::shared_ptr<const zint::VectorOutput> vector, bool mirrorHorizontal, bool mirrorVertical,
    double width, double height, double rotation, double k, std::optional<QSizeF> symbol) {
  if (!vector)
    co_return QByteArray();
  QImage picture;
  try {
    const int w = codeCanvasPixels(width, k);
    const int h = codeCanvasPixels(height, k);
    picture = codePictureCanvas(w, h, false);
    {
      QPainter painter(&picture);
      painter.setRenderHint(QPainter::Antialiasing);
      // With k = 8, a box of 30 x 30 gives a canvas of 240 x 240, and a symbol of 25 x 25 fills
      // 200 x 200 of it, leaving 40 white pixels at the right and bottom. Mirroring flips the
      // whole canvas, so a horizontal flip moves that symbol to the top right.
      const QSizeF drawn =
          symbol ? QSizeF(codeCanvasPixels(symbol->width(), k), codeCanvasPixels(symbol->height(), k))
                 : QSizeF(w, h);
      CodeVectorPainter(vector).paint(painter, drawn);
    }
    picture = codePictureTurned(codePictureMirrored(picture, mirrorHorizontal, mirrorVertical), rotation);
  } catch (const std::exception &error) {
    codePictureLog(QStringLiteral("_renderVectorToPng failed: "), error);
    co_return QByteArray();
  }
  co_return co_await MobilePrintPreviewAdapter::_encodeImageForPrint(picture);
}

namespace {
// Writes 0 when the text is not a number or is not finite, so the output can be used even when the
// result is ignored. The result tells only whether the text parsed.
bool codePictureFontSize(const QString &text, double &out) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  out = ok && std::isfinite(value) ? value : 0;
  return ok;
}
}  // namespace

// Scale s, rotation, alignment and family are fixed when the callback is made, while sizes, text
// and vector are read from the element at each call. A callback made once therefore draws whatever
// record the element holds when it runs.
std::function<QCoro::Task<QByteArray>(double)> mobile_code_print_picture::barsCallback(
    std::shared_ptr<const MobileShape> shape, double s, double rotation, Qt::Alignment align,
    QString fontFamily, bool segmentedSymbology, Barcode1DController *element) {
  QPointer<Barcode1DController> weak(element);
  return
      [shape, s, rotation, align, fontFamily, segmentedSymbology, weak](double k) -> QCoro::Task<QByteArray> {
        const QString kind = mobile_shape_type::toText(shape ? shape->type : MobileShapeType::barcode);
        // With the element or shape gone, empty bytes go through the same check as a failed
        // drawing, under the shape type's name.
        if (!weak || !shape)
          co_return MobilePrintPreviewAdapter::_requireRenderBytes({}, kind);
        MobileBarcode1DRenderInput in;
        in.fontFamily = fontFamily;
        if (!segmentedSymbology)
          in.text = weak->displayHrtText();
        in.segmentedSymbology = segmentedSymbology;
        in.mirrorHorizontal = shape->isBarcodeMirrorHorizontal;
        in.mirrorVertical = shape->isBarcodeMirrorVertical;
        in.barsOffsetX = weak->barsOffsetX();
        in.barsWidth = weak->barsWidth();
        // The shape's font size is multiplied by s here and by k in the renderer; the other
        // lengths come from the element and are multiplied by k alone.
        in.fontSize = shape->barcodeFontSize * s;
        in.height = weak->height();
        in.rotation = rotation;
        in.k = k;
        in.showText = shape->showHumanReadableText;
        in.textAbove = weak->textAboveBarcode();
        in.align = align;
        in.hrtVerticalOffset = weak->hrtVerticalOffset();
        in.reverse = shape->barcodeTextReverse;
        in.vector = weak->cachedVector();
        in.width = weak->width();
        // Everything needed from the element and the captures is read before this wait. The
        // element may be deleted during it, and the captures belong to the function object, not to
        // the coroutine.
        const QByteArray bytes = co_await renderBarcode1DFromVector(std::move(in));
        co_return MobilePrintPreviewAdapter::_requireRenderBytes(bytes, kind);
      };
}

std::function<QCoro::Task<QByteArray>(double)> mobile_code_print_picture::hrtCallback(
    std::shared_ptr<const MobileShape> shape, Qt::Alignment align, QString fontFamily,
    Barcode1DController *element) {
  QPointer<Barcode1DController> weak(element);
  return [shape, align, fontFamily, weak](double k) -> QCoro::Task<QByteArray> {
    // Unlike the bars and 2D callbacks, a missing element or shape returns empty bytes directly,
    // without the required-bytes check.
    if (!weak || !shape)
      co_return QByteArray();
    double fontSize = 0;
    codePictureFontSize(weak->fontSize(), fontSize);
    co_return co_await _renderBarcodeHrtToPng(fontFamily, weak->displayHrtText(), align,
                                              shape->barcodeTextReverse, fontSize, k, weak->width());
  };
}

std::function<QCoro::Task<QByteArray>(double)> mobile_code_print_picture::code2DCallback(
    std::shared_ptr<const MobileShape> shape, double rotation, Barcode2DController *element) {
  QPointer<Barcode2DController> weak(element);
  return [shape, rotation, weak](double k) -> QCoro::Task<QByteArray> {
    const QString kind = mobile_shape_type::toText(shape ? shape->type : MobileShapeType::qrCode);
    if (!weak || !shape)
      co_return MobilePrintPreviewAdapter::_requireRenderBytes({}, kind);
    // The element re-encodes its symbol for every record (updatePageIndex), so its
    // current vector is this record's.
    const QByteArray bytes = co_await _renderVectorToPng(
        weak->cachedVector(), shape->isBarcodeMirrorHorizontal, shape->isBarcodeMirrorVertical, weak->width(),
        weak->height(), rotation, k, weak->symbolSize());
    co_return MobilePrintPreviewAdapter::_requireRenderBytes(bytes, kind);
  };
}
