// What the print path needs of every element: its print position, the offset its
// rotation adds, its print image and that image's name.
#include "label_editor/elements/widget_specific_controller.h"

#include "core/logger.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/models/dot_count.h"
#include "label_editor/services/image_command_encoder.h"

#include <QImage>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>

// The base answer is an empty byte array, so an element that supplies no command of its own adds
// no bytes here.
QCoro::Task<QByteArray> WidgetSpecificController::generateCommand() {
  co_return QByteArray();
}

// Drawing nothing is a valid result: renderContentImage still returns a transparent image of the
// full size, not a null one.
void WidgetSpecificController::paintContent(QPainter &) const {}

// dpi / 25.4 gives dots per millimetre, and dividing by the canvas units in a millimetre gives
// dots per unit. At 300 dpi a millimetre is about 11.8 dots.
double WidgetSpecificController::dotsPerCanvasUnit(int dpi) {
  return dpi / (25.4 * canvas_units::perMm);
}

// Top-left of the box around the element once it is turned about its own top-left corner, in
// millimetres relative to that corner. For 40 x 20 mm at 90 degrees the corner x values are about
// 0, 0, -20, -20 and the y values 0, 40, 0, 40, which gives (-20, 0). The corner itself is in both
// lists, so neither component is ever positive.
QPointF WidgetSpecificController::rotationPositionOffset() const {
  if (_rotation == 0)
    return {0, 0};
  const double a = _rotation * M_PI / 180;
  const double w = displayWidthMM();
  const double h = displayHeightMM();
  const double c = std::cos(a);
  const double s = std::sin(a);
  const std::array<double, 4> xs{0, w * c, -h * s, w * c - h * s};
  const std::array<double, 4> ys{0, w * s, h * c, w * s + h * c};
  return {*std::min_element(xs.begin(), xs.end()), *std::min_element(ys.begin(), ys.end())};
}

QPointF WidgetSpecificController::nativeCommandAnchorMm() const {
  const LabelSettingsManager *settings = _editor ? _editor->settingsManager() : nullptr;
  if (!settings)
    return {displayXPos(), displayYPos()};
  // Labels lie side by side, so a column starts one label width plus one gap after the one before.
  // With a 50 mm label and a 2 mm gap, column 1 adds 52 mm and column 0 adds nothing.
  const double columnOffset = (settings->labelWidth + settings->colsGaps) * _printColumnIndex;
  return {displayXPos() + settings->offsetLeft + settings->paperLeftMargin + columnOffset,
          displayYPos() + settings->offsetTop};
}

// Throws ElementPrintError when the size is refused and returns quietly otherwise. The side limit
// holds even without settings; the area limit needs them, because it is derived from the paper and
// label sizes.
void WidgetSpecificController::checkPrintImageSize(double width, double height) const {
  constexpr double dotsPerMm = 600 / 25.4;
  const auto refuse = [this](const QString &reason) { throw ElementPrintError(_name, reason); };
  // The comparisons are negated so that a NaN size is refused too; a plain "width > 65535" would
  // let it through.
  if (!(width <= 65535) || !(height <= 65535))
    refuse(
        QStringLiteral("print image of %1 x %2 pixels exceeds 65535 pixels a side").arg(width).arg(height));
  const LabelSettingsManager *settings = _editor ? _editor->settingsManager() : nullptr;
  if (!settings)
    return;
  // The floor of 1 dot keeps the area limit above zero when a paper or label size is zero. Paper
  // 100 mm wide with a 50 mm label is about 2362 x 1181 dots at this density, so roughly 11
  // million pixels are allowed.
  const double paperDots = std::max(1.0, dot_count::ceilDots(settings->paperWidth * dotsPerMm));
  const double lengthDots = std::max(1.0, dot_count::ceilDots(settings->labelHeight * dotsPerMm));
  if (width * height > 4 * paperDots * lengthDots)
    refuse(QStringLiteral("print image of %1 x %2 pixels is larger than the media allows")
               .arg(width)
               .arg(height));
}

// Draws the unrotated, unmirrored content on a transparent ground. A null image means no view, an
// empty size or a failed allocation; a size over the limits throws instead.
QImage WidgetSpecificController::renderContentImage(double pixelRatio) const {
  // A record's copy is drawn from its model, as on its preview page, shown or not.
  if (!_viewMounted && !capturesWithoutView() && !_recordSource)
    return {};
  const double w = dot_count::ceilDots(displayWidth() * pixelRatio);
  const double h = dot_count::ceilDots(displayHeight() * pixelRatio);
  // Has to run before the casts to int and the allocation: converting a double that does not fit
  // in an int is undefined, and this call also turns NaN away.
  checkPrintImageSize(w, h);
  if (!(w > 0) || !(h > 0))
    return {};
  QImage image(int(w), int(h), QImage::Format_RGBA8888);
  if (image.isNull())
    return image;
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Lets paintContent draw in canvas units whatever the resolution; the painter maps them to
  // pixels.
  painter.scale(pixelRatio, pixelRatio);
  paintContent(painter);
  painter.end();
  return image;
}

// Flattens onto white first and turns the result afterwards. Mirroring is not applied here, unlike
// in captureAllWidgetToImage.
QImage WidgetSpecificController::renderTurnedOnWhite(double pixelRatio) const {
  const QImage content = renderContentImage(pixelRatio);
  if (content.isNull())
    return {};
  QImage onWhite(content.size(), QImage::Format_RGBA8888);
  onWhite.fill(Qt::white);
  {
    // The inner scope ends the painter before the image it draws on is handed to rotateImage.
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, content);
  }
  return rotateImage(onWhite);
}

// Mirrors, turns and flattens the content in one painter pass, then encodes it. An oversized image
// is logged and rethrown as ElementPrintError, while other failures are logged and give an empty
// array, so callers have both outcomes to handle.
QByteArray WidgetSpecificController::captureAllWidgetToImage(CaptureImageFormat format,
                                                             double pixelRatio) const {
  static const QString failure = QStringLiteral("截取组件区域图像失败");
  QImage content;
  try {
    content = renderContentImage(pixelRatio);
  } catch (const ElementPrintError &error) {
    Logger::error(failure, QString::fromStdString(error.what()));
    throw;
  }
  if (content.isNull()) {
    Logger::error(failure, _viewMounted || capturesWithoutView() ? QStringLiteral("empty image")
                                                                 : QStringLiteral("element has no view"));
    return {};
  }
  const double iw = content.width();
  const double ih = content.height();
  double outW = iw;
  double outH = ih;
  double minX = 0;
  double minY = 0;
  if (_rotation != 0) {
    const double a = _rotation * M_PI / 180;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // The same four corners as in rotationPositionOffset, here in pixels. A 200 x 100 image at 90
    // degrees spans about -100 to 0 in x and 0 to 200 in y, so the output is about 100 x 200 and
    // minX about -100.
    const std::array<double, 4> xs{0, iw * c, -ih * s, iw * c - ih * s};
    const std::array<double, 4> ys{0, iw * s, ih * c, iw * s + ih * c};
    const auto [lowX, highX] = std::minmax_element(xs.begin(), xs.end());
    const auto [lowY, highY] = std::minmax_element(ys.begin(), ys.end());
    minX = *lowX;
    minY = *lowY;
    outW = dot_count::ceilDots(*highX - *lowX);
    outH = dot_count::ceilDots(*highY - *lowY);
    // The turned box can break a limit that the content met: 50000 pixels square passes the side
    // limit, but at 45 degrees it needs about 70711 a side.
    checkPrintImageSize(outW, outH);
  }
  QImage out(int(outW), int(outH), QImage::Format_RGBA8888);
  if (out.isNull()) {
    Logger::error(failure, QStringLiteral("cannot allocate the print image"));
    return {};
  }
  out.fill(Qt::white);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (_rotation != 0) {
    // Painter transforms reach the drawing in reverse order of these calls: the content is
    // mirrored, then turned, then shifted so that its lowest corner lands at 0. Changing the order
    // would push it out of the output.
    painter.translate(-minX, -minY);
    painter.rotate(_rotation);
  }
  if (_isMirrorHorizontal || _isMirrorVertical) {
    // Moving the origin to the centre makes the flip happen in place: in an image 200 wide, x = 30
    // goes to 170. Without it the content would land at negative coordinates.
    painter.translate(iw / 2, ih / 2);
    painter.scale(_isMirrorHorizontal ? -1 : 1, _isMirrorVertical ? -1 : 1);
    painter.translate(-iw / 2, -ih / 2);
  }
  painter.drawImage(QPointF(0, 0), content);
  painter.end();
  const QByteArray bytes = ImageProcessingService::encode(out, format, true);
  if (bytes.isEmpty())
    Logger::error(failure, QStringLiteral("encoding gave no bytes"));
  return bytes;
}

QImage WidgetSpecificController::rotateImage(const QImage &image) const {
  return ImageProcessingService::rotateDegrees(image, _rotation);
}

QImage WidgetSpecificController::mirrorImage(const QImage &image) const {
  return ImageProcessingService::mirror(image, _isMirrorHorizontal, _isMirrorVertical);
}

QByteArray WidgetSpecificController::encodeWidgetImage(const QImage &image, CaptureImageFormat format,
                                                       bool monochrome) {
  return ImageProcessingService::encode(image, format, monochrome);
}

QByteArray WidgetSpecificController::graphicCommandAt(const QByteArray &graphic, double xMm, double yMm,
                                                      int dpi, int part) const {
  return graphicCommandAt(graphic, xMm, yMm, dpi, printImageName(part));
}

// Adds the same margins and column offset as nativeCommandAnchorMm, so the caller passes a
// position on the label itself; passing that anchor would count them twice.
QByteArray WidgetSpecificController::graphicCommandAt(const QByteArray &graphic, double xMm, double yMm,
                                                      int dpi, const QString &name) const {
  const LabelSettingsManager *settings = _editor ? _editor->settingsManager() : nullptr;
  if (settings) {
    xMm += settings->offsetLeft + settings->paperLeftMargin +
           (settings->colsGaps + settings->labelWidth) * _printColumnIndex;
    yMm += settings->offsetTop;
  }
  // The cast cuts towards zero rather than rounding: 10 mm at 203 dpi is 79.92 dots and is sent as
  // 79.
  return ImageCommandEncoder::buildEnvelope(graphic, name,
                                            QString::number(static_cast<long long>(xMm * dpi / 25.4)),
                                            QString::number(static_cast<long long>(yMm * dpi / 25.4)));
}

QString WidgetSpecificController::printImageName(int part) const {
  return ImageCommandEncoder::imageName(_printColumnIndex, _printElementIndex, part);
}
