// The annotated pictures the page stores for an inspected label, drawn off screen at
// the image's own pixel size.
#include "visual_check/ocr_overlay_save.h"
#include "visual_check/visual_check_controller.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <stdexcept>

namespace {

const QColor kOverlayBlue(0x21, 0x96, 0xF3);
const QColor kOverlayOrange(0xFF, 0x98, 0x00);
const QColor kOverlayGreen(0x4C, 0xAF, 0x50);
const QColor kOverlayRed(0xF4, 0x43, 0x36);
const QColor kOverlayGrey(0x9E, 0x9E, 0x9E);
const QColor kOverlayBlack(0x00, 0x00, 0x00);
// The stroke is centred on the outline, so 1.5 px fall on either side of the rect passed to the
// painter.
constexpr qreal kOverlayPen = 3;
constexpr qreal kInnerInset = 3;
// Half the pen width, so the outer edge of the stroke falls on the region's own edge and not
// beyond it.
constexpr qreal kOcrInset = 1.5;

// Throws on bytes that Qt cannot decode, so callers get a usable image or an exception.
QImage decodedImage(const QByteArray &bytes) {
  QImage image;
  if (!image.loadFromData(bytes) || image.isNull())
    throw std::runtime_error("the image cannot be decoded");
  // QPainter cannot paint on some formats, such as indexed ones, and a greyscale image could not
  // hold the overlay colours. A 32-bit image takes both.
  return image.convertToFormat(QImage::Format_ARGB32);
}

void outline(QPainter &painter, const QRectF &rect, const QColor &colour) {
  painter.setPen(QPen(colour, kOverlayPen));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect);
}

// The rect drawn 3 px inside its bounds; nothing when that leaves no area.
void drawInner(QPainter &painter, const QRectF &rect, const QColor &colour) {
  // A rect 6 px wide is left with width 0 and is not drawn; one 10 px wide is drawn 4 px wide.
  const QRectF inner = rect.adjusted(kInnerInset, kInnerInset, -kInnerInset, -kInnerInset);
  if (inner.width() > 0 && inner.height() > 0)
    outline(painter, inner, colour);
}

// Encodes in memory. A failed or empty encoding gives nullopt and not an exception.
std::optional<QByteArray> pngOf(const QImage &image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG") || png.isEmpty())
    return std::nullopt;
  return png;
}

// The role settles the colour for baseline and standalone regions. Only compare regions look at
// the result.
QColor colorFor(const OcrRegionConfig &region, const std::optional<OcrInspectionResult> &result) {
  switch (region.role) {
    case OcrBoxRole::baseline:
      return kOverlayBlue;
    case OcrBoxRole::standalone:
      return kOverlayOrange;
    case OcrBoxRole::compare:
      break;
  }
  // Orange stands for an open outcome: no inspection result, no entry for this region, or an entry
  // without a verdict. Green and red need a definite verdict.
  const OcrRegionResult *verdict = result ? result->regionById(region.regionId) : nullptr;
  if (!verdict || !verdict->passed)
    return kOverlayOrange;
  return *verdict->passed ? kOverlayGreen : kOverlayRed;
}

}  // namespace

// Draws on a decoded copy of the result image, leaving the stored bytes as they are. Returns
// nullopt if there is no image or the PNG encoding fails, and throws if the image cannot be
// decoded.
QCoro::Task<std::optional<QByteArray>> VisualCheckController::renderActualImageWithOverlay() {
  if (!resultImageBytes)
    co_return std::nullopt;
  QImage image = decodedImage(*resultImageBytes);
  {
    // The inner block ends the painter before the image is encoded; later groups paint over
    // earlier ones.
    QPainter painter(&image);
    // The indexes are checked against the current list, so one left over from a longer list is
    // skipped and not read out of range.
    for (int p : acceptedRectIndexes)
      if (p >= 0 && p < selectableRects.size())
        drawInner(painter, selectableRects[p].rect, kOverlayGrey);
    for (const SelectableRect &r : activeUserAdhesionRects())
      drawInner(painter, r.rect, kOverlayGrey);
    for (const SelectableRect &r : barcodeRects)
      drawInner(painter, r.rect, kOverlayBlue);
    for (const SelectableRect &r : noVerifyRects)
      drawInner(painter, r.rect, kOverlayBlack);
    // Accepted rects are left out here, so the green outline does not cover the grey one drawn
    // inside their bounds.
    for (const SelectableRect &r : selectableRects)
      if (!r.isAccepted)
        outline(painter, r.rect, kOverlayGreen);
    // Errors come last and so stay visible where rects overlap.
    for (const SelectableRect &r : errorRects)
      outline(painter, r.rect, kOverlayRed);
  }
  co_return pngOf(image);
}

// Uses the given bytes if there are any and reads framePath otherwise. Expected gaps come back as
// a skip reason, while a file that exists but cannot be opened, or an image that cannot be
// decoded, throws.
QCoro::Task<OcrOverlayRenderResult> VisualCheckController::renderOcrImageWithOverlay(
    std::optional<QByteArray> frameBytes, QString framePath, std::optional<OcrInspectionResult> result) {
  if (!currentOcrTemplate)
    co_return OcrOverlayRenderResult{std::nullopt, OcrOverlaySkipReason::noTemplate};
  if (!frameBytes) {
    if (framePath.isEmpty())
      co_return OcrOverlayRenderResult{std::nullopt, OcrOverlaySkipReason::noFrame};
    // A path under assets/ is a placeholder picture and not a camera frame, so it is reported as
    // such before the disk is consulted.
    if (framePath.startsWith(QLatin1String("assets/")))
      co_return OcrOverlayRenderResult{std::nullopt, OcrOverlaySkipReason::framePlaceholderAsset};
    QFile file(framePath);
    if (!file.exists())
      co_return OcrOverlayRenderResult{std::nullopt, OcrOverlaySkipReason::frameFileMissing};
    if (!file.open(QIODevice::ReadOnly))
      throw std::runtime_error(file.errorString().toStdString());
    frameBytes = file.readAll();
  }
  QImage image = decodedImage(*frameBytes);
  const qreal w = image.width();
  const qreal h = image.height();
  // Region rects are given in the camera image the template was drawn on.
  QSizeF reference(w, h);
  // The size stored in the template comes first, then the controller's camera size, then the
  // frame's own size, which makes both scales 1. A size counts only if both sides are positive,
  // which also keeps the divisions below from dividing by zero.
  if (currentOcrTemplate->ccImageSize.width() > 0 && currentOcrTemplate->ccImageSize.height() > 0)
    reference = currentOcrTemplate->ccImageSize;
  else if (ccImageSize.width() > 0 && ccImageSize.height() > 0)
    reference = QSizeF(ccImageSize);
  // With a template drawn at 1000 px wide and a frame of 500 px, sx is 0.5 and a region from x=200
  // to 400 is drawn from 100 to 200. The axes scale separately.
  const qreal sx = w / reference.width();
  const qreal sy = h / reference.height();
  {
    QPainter painter(&image);
    for (const OcrRegionConfig &region : currentOcrTemplate->regions) {
      const QRectF &r = region.rect;
      const QRectF scaled(QPointF(r.left() * sx, r.top() * sy), QPointF(r.right() * sx, r.bottom() * sy));
      // Clipping before the inset gives a region that runs off the picture a visible border along
      // the picture's edge. One wholly outside is skipped.
      const QRectF cut = scaled.intersected(QRectF(0, 0, w, h));
      if (!(cut.width() > 0 && cut.height() > 0))
        continue;
      // A region 3 px or less in either direction after clipping has nothing left here and is
      // skipped.
      const QRectF inset = cut.adjusted(kOcrInset, kOcrInset, -kOcrInset, -kOcrInset);
      if (!(inset.width() > 0 && inset.height() > 0))
        continue;
      outline(painter, inset, colorFor(region, result));
    }
  }
  const std::optional<QByteArray> png = pngOf(image);
  if (!png)
    co_return OcrOverlayRenderResult{std::nullopt, OcrOverlaySkipReason::encodeFailed};
  co_return OcrOverlayRenderResult{png, std::nullopt};
}
