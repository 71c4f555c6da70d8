// The printer commands of a linear barcode: the printer's own barcode line (with its
// human-readable text as a text line or a graphic) or the element as a graphic; and
// the element's drawing that the canvas and the graphics share.
#include "core/sdk_log.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/elements/one_dimensional/barcode1d_layout.h"
#include "label_editor/elements/support/code_record_fit.h"
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"
#include "label_editor/models/text_print_mode.h"
#include "label_editor/services/globals_printer_profile.h"
#include "label_editor/services/image_command_encoder.h"
#include "label_editor/services/image_processing_service.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// The cast drops the fraction instead of rounding: 10 mm at 203 dpi is 79.92 dots and is written
// as 79.
QString barcode1dDots(double mm, int dpi) {
  return QString::number(static_cast<long long>(mm * dpi / 25.4));
}

// Text that is not a number, or parses to infinity or NaN, counts as size 0, so the text band
// shrinks to the positive offset alone.
double barcode1dFontSize(const QString &text) {
  bool ok = false;
  const double size = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(size) ? size : 0.0;
}

HrtNativeAlign barcode1dNativeAlign(TextAlign align) {
  switch (align) {
    case TextAlign::right:
    case TextAlign::end:
      return HrtNativeAlign::right;
    case TextAlign::center:
      return HrtNativeAlign::center;
    case TextAlign::justify:
      return HrtNativeAlign::justify;
    case TextAlign::left:
    case TextAlign::start:
      break;
  }
  return HrtNativeAlign::left;
}

}  // namespace

// Repeats the sums of textRowBoxes in canvas units, so that printed lines land where the canvas
// draws them. For font size 20, height 100, offset 4 and text below, the band is 25 + 3 + 4 = 32,
// the bars keep 68 and the text starts at 68 + 3 + 4 = 75. With offset -6 the band is 28, the bars
// keep 72, the overlap is 6 and the text starts at 72 + 3 - 6 = 69. Callers divide by
// canvas_units::perMm before turning the results into dots.
Native1DQuantities native1DQuantities(double fontSize, double offset, double height, bool textShown,
                                      bool textAbove) {
  Native1DQuantities q;
  const double up = std::max(0.0, offset);
  q.textBand = 1.25 * fontSize + 0.15 * fontSize + up;
  q.barsHeight = textShown ? std::max(0.0, height - q.textBand) : height;
  q.overlap = std::min(std::max(0.0, -offset), q.barsHeight + 0.15 * fontSize);
  q.textTop = textAbove ? q.overlap : q.barsHeight + 0.15 * fontSize + up - q.overlap;
  return q;
}

// Without a positive unit width there is nothing to multiply, so the bars count as filling the
// box. Otherwise the width is capped at the box, which keeps barsOffsetX from going negative.
double Barcode1DController::barsWidth() const {
  const double unit = unitWidth();
  if (!(unit > 0))
    return width();
  return std::min(unit * printedModule(), width());
}

// Bars of 60 units in a box of 100 start 20 units in, the same centring textRowBoxes applies to
// the drawing. Mobile print elements start at the box's left edge unless mobileCenterBars is set.
double Barcode1DController::barsOffsetX() const {
  if (isMobilePrintElement && !mobileCenterBars)
    return 0;
  const double bars = barsWidth();
  return bars < width() ? (width() - bars) / 2 : 0;
}

// The data is written between double quotes in the printer line without escaping, so data that
// cannot stand there makes native1DLines give up and the graphic is printed.
bool Barcode1DController::nativeCommandDataIsExpressible() const {
  return !barcode2d::unsafeForQuotedField(displayData());
}

// An empty optional is allowed as a result: native1DLines takes it as "no printer line for this
// data" and the element goes out as a graphic.
std::optional<QString> Barcode1DController::printerLineData() const {
  return displayData();
}

// Accepts any multiple of 90 degrees, negative ones included, within a millionth of a degree. For
// 45 the nearest multiple is 90, which is 45 away, so it fails. An infinite rotation makes fmod
// return NaN and is refused before the comparison.
bool Barcode1DController::hasRightAngleRotationForNativeCommand() const {
  const double turned = std::abs(std::fmod(rotation(), 360.0));
  if (!std::isfinite(turned))
    return false;
  return std::abs(turned - std::round(turned / 90) * 90) <= 0.000001;
}

CaptureImageFormat Barcode1DController::graphicFormat() {
  return GlobalsPrinterProfile::legacyPrinter() ? CaptureImageFormat::pcx : CaptureImageFormat::png;
}

// The order of the checks matters: an empty record is dropped first, then an overflowing one stops
// the job, and only then is the native line or the graphic chosen. Errors are thrown inside the
// coroutine and reach the caller when it awaits the task.
QCoro::Task<QByteArray> Barcode1DController::generateCommand() {
  // A record without data for the code prints without it, and the job goes on (a phone
  // record: as its print page said).
  if (displayData().isEmpty() && (isMobilePrintElement || code_record_fit::isEmptyRecord(*this))) {
    sdk_func::warning(QStringLiteral("[PRINT] ") + name() + QStringLiteral(" left out of record ") +
                      QString::number(pageIndex() + 1) + QStringLiteral(": no data"));
    co_return QByteArray();
  }
  // A record whose bars are wider than the box even at one dot a module would print
  // clipped or off the label: the job stops before this label is sent.
  if (recordOverflowsBox() && _cachedVector && !isMobilePrintElement)
    throw ElementPrintError(name(), code_record_fit::doesNotFitText(*this));
  // A mobile element carries its own choice; the others follow the editor's settings. Without an
  // editor controller the result is false and the graphic is printed.
  const bool native =
      isMobilePrintElement
          ? mobileUseNativeCommand
          : labelEditorController() &&
                labelEditorController()->settingsManager()->barcodePrintMode == BarcodePrintMode::command;
  // The printer line has a field for rotation but none for mirroring, so a mirrored element can
  // only go out as a graphic.
  if (!native || isMirrorHorizontal() || isMirrorVertical())
    co_return co_await imageCommand();
  co_return co_await generateNativeCommand();
}

// No symbol type or bar widths are known here, so this prints the graphic. A printer line goes
// through buildNative1DCommand, which needs them as arguments.
QCoro::Task<QByteArray> Barcode1DController::generateNativeCommand() {
  co_return co_await imageCommand();
}

// Tries the printer's own line first; an empty optional from native1DLines means it cannot
// represent the element, and the graphic takes its place.
QCoro::Task<QByteArray> Barcode1DController::buildNative1DCommand(const QString &type, int narrow, int wide) {
  if (std::optional<QByteArray> lines = co_await native1DLines(type, narrow, wide))
    co_return *lines;
  co_return co_await imageCommand();
}

QCoro::Task<QByteArray> Barcode1DController::generateImageCommand() {
  co_return co_await imageCommand();
}

// Builds the text command, if any, followed by the bar line. An empty optional means "use the
// graphic" and is not an error. Text that is shown requires a rotation of exactly 0, so a turned
// bar line is always sent without text.
QCoro::Task<std::optional<QByteArray>> Barcode1DController::native1DLines(QString type, int narrow,
                                                                          int wide) const {
  const bool shown = _showHumanReadableText;
  // A symbol zint refused goes the graphic's way, which stops the print with its
  // message: the printer would refuse the line too, or print what the canvas does not show.
  if (!_cachedVector || !hasRightAngleRotationForNativeCommand() || (shown && rotation() != 0) ||
      !nativeCommandDataIsExpressible())
    co_return std::nullopt;
  const std::optional<QString> data = printerLineData();
  if (!data)
    co_return std::nullopt;
  const double fs = barcode1dFontSize(fontSize());
  const Native1DQuantities q = native1DQuantities(fs, _hrtVerticalOffset, height(), shown, _textAboveBarcode);
  const int dpi = currentDpi();
  const QPointF anchor = nativeCommandAnchorMm();
  const QString x = barcode1dDots(anchor.x() + barsOffsetX() / canvas_units::perMm, dpi);
  // With text above, the bars start below the whole text band; otherwise they start at the anchor.
  const QString y =
      barcode1dDots(anchor.y() + (shown && _textAboveBarcode ? q.textBand / canvas_units::perMm : 0.0), dpi);
  const QString h = barcode1dDots(q.barsHeight / canvas_units::perMm, dpi);
  const long long turns = std::llround(rotation() / 90);
  // The remainder keeps the sign in C++, so 4 is added before the second one: -90 degrees is -1
  // turn and gives 3, 450 degrees is 5 turns and gives 1.
  const int code = int(((turns % 4) + 4) % 4);
  QByteArray bytes;
  if (shown) {
    // A text line is preferred and the picture is the fallback. If both come back empty, the bars
    // are still sent, without their text.
    bytes = _buildHrtCommand(anchor, dpi, q.barsHeight, fs);
    if (bytes.isEmpty())
      bytes =
          co_await _buildHrtImageCommand(anchor, dpi, q.barsHeight / canvas_units::perMm, q.barsHeight, fs);
  }
  // Position 100,50, no turn, type 1, widths 2 and 4 and height 80 with data ABC give
  // B100,50,0,1,2,4,80,N,"ABC" and a line end. The data is appended after arg() has run, so a "%1"
  // inside it is not taken for a placeholder.
  const QString line =
      QStringLiteral("B%1,%2,%3,%4,%5,%6,%7,N,\"")
          .arg(x, y, QString::number(code), type, QString::number(narrow), QString::number(wide), h) +
      *data + QStringLiteral("\"\r\n");
  bytes += line.toUtf8();
  co_return bytes;
}

// An empty result means planNativeHrtCommand found no way to print the text as a line, and
// native1DLines then asks for the picture. The quantities are computed with the text shown because
// this is called only in that case.
QByteArray Barcode1DController::_buildHrtCommand(QPointF anchorMm, int dpi, double barsHeight,
                                                 double fs) const {
  (void)barsHeight;
  const Native1DQuantities q = native1DQuantities(fs, _hrtVerticalOffset, height(), true, _textAboveBarcode);
  const QString text = displayHrtText();
  const std::optional<HrtNativeCommandParams> plan = text_print_mode::planNativeHrtCommand(
      barcode1dNativeAlign(textAlign()), text, dpi, fontFamily(), fontSize(), isMirrorHorizontal(),
      anchorMm.x(), anchorMm.y(), hrtTextWidth(), q.textTop, rotation(), width(), isMirrorVertical(),
      isMobilePrintElement, textBackReverse(), usesSegmentedHrt());
  if (!plan)
    return {};
  const QString line = QStringLiteral("T%1,%2,0,%3,%4,%5,N,\"")
                           .arg(QString::number(plan->x), QString::number(plan->y), plan->font,
                                QString::number(plan->w), QString::number(plan->h)) +
                       text + QStringLiteral("\"\r\n");
  return line.toUtf8();
}

QCoro::Task<QByteArray> Barcode1DController::_buildHrtImageCommand(QPointF anchorMm, int dpi,
                                                                   double barsHeightMm, double barsHeight,
                                                                   double fs) const {
  (void)barsHeight;
  const double ratio = dotsPerCanvasUnit(dpi);
  QByteArray bytes;
  if (hrtImageProvider) {
    // The local copy lives in the coroutine frame, so the callable stays alive while it is awaited
    // even if the member is replaced meanwhile. printImage does the same.
    const auto provider = hrtImageProvider;
    bytes = co_await provider(ratio);
  } else {
    bytes = captureHrtToImage(graphicFormat(), ratio);
  }
  if (bytes.isEmpty())
    co_return QByteArray();
  const Native1DQuantities q = native1DQuantities(fs, _hrtVerticalOffset, height(), true, _textAboveBarcode);
  // The picture is the whole text block as drawn. Above the bars the block starts with
  // the text; below them it starts with its spacer, so its top is the text's top less
  // the spacer: the text lands where the canvas shows it.
  double topMm = anchorMm.y() + q.overlap / canvas_units::perMm;
  if (!_textAboveBarcode)
    topMm = anchorMm.y() + barsHeightMm - q.overlap / canvas_units::perMm;
  // The picture is as wide as the element, so it starts at the anchor itself, without the
  // barsOffsetX that the bar line adds.
  co_return ImageCommandEncoder::buildEnvelope(bytes, printImageName(1), barcode1dDots(anchorMm.x(), dpi),
                                               barcode1dDots(topMm, dpi));
}

// Failures do not leave this method: they are logged and become an empty array, so a lost text
// does not stop the print, unlike a lost barcode in imageCommand. The boxes are computed with the
// text forced on, whatever the element's setting.
QByteArray Barcode1DController::captureHrtToImage(CaptureImageFormat format, double pixelRatio) const {
  try {
    const barcode1d_layout::Inputs in = barcode1d_layout::inputsOf(*this);
    const barcode1d_layout::TextRowBoxes boxes = barcode1d_layout::textRowBoxes(
        in.width, in.height, in.fontSize, in.offset, true, in.textAbove, in.barsWidth);
    const double w = std::ceil(boxes.textBlock.width() * pixelRatio);
    const double h = std::ceil(boxes.textBlock.height() * pixelRatio);
    // Checked before the casts to int, since converting NaN or an out-of-range double is
    // undefined. The negated comparisons catch NaN as well as sizes below one pixel.
    if (!(w >= 1) || !(h >= 1) || w > 65535 || h > 65535)
      throw std::runtime_error("the text block has no printable size");
    QImage image(int(w), int(h), QImage::Format_RGBA8888);
    if (image.isNull())
      throw std::runtime_error("cannot allocate the text picture");
    // A new QImage holds uninitialised pixels, and paintTextBlock fills the background only for
    // reversed text.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(pixelRatio, pixelRatio);
    barcode1d_layout::paintTextBlock(painter, in, boxes);
    // Painting has to be finished before the image is read by the encoder.
    painter.end();
    const QByteArray bytes = ImageProcessingService::encode(image, format, true);
    if (bytes.isEmpty())
      throw std::runtime_error("the text picture could not be encoded");
    return bytes;
  } catch (const std::exception &error) {
    sdk_func::warning(QStringLiteral("截取 HRT 文字贴图失败，HRT 文本将被丢弃: ") +
                      QString::fromUtf8(error.what()));
  }
  return {};
}

QCoro::Task<QByteArray> Barcode1DController::printImage(double pixelRatio) const {
  if (printImageOverride) {
    const auto override = printImageOverride;
    co_return co_await override(pixelRatio);
  }
  co_return captureAllWidgetToImage(graphicFormat(), pixelRatio);
}

// The graphic's path for the whole element, and the fallback of every native attempt. Any failure
// that would leave the barcode off the label is thrown as ElementPrintError.
QCoro::Task<QByteArray> Barcode1DController::imageCommand() const {
  const int dpi = currentDpi();
  const double ratio = dotsPerCanvasUnit(dpi);
  // A symbol zint refused would print its message instead of the bars.
  if (!_cachedVector && !printImageOverride)
    throw ElementPrintError(name(),
                            code_record_fit::refusedText(
                                *this, _cachedError.value_or(QStringLiteral("the barcode is not encoded"))));
  const QByteArray bytes = co_await printImage(ratio);
  if (bytes.isEmpty()) {
    // A box too small for one dot prints nothing; any other empty picture would lose
    // the barcode from the label, so the job stops.
    if (!(std::ceil(displayWidth() * ratio) >= 1) || !(std::ceil(displayHeight() * ratio) >= 1))
      co_return QByteArray();
    throw ElementPrintError(name(), QStringLiteral("the barcode picture could not be made"));
  }
  const QPointF offset = rotationPositionOffset();
  co_return graphicCommandAt(bytes, displayXPos() + offset.x(), displayYPos() + offset.y(), dpi);
}

// The last argument is the size of one printer dot in canvas units: at 8 dots a unit it is 0.125,
// and textRowBoxes snaps the left edge of the bars to multiples of it.
void Barcode1DController::paintContent(QPainter &painter) const {
  barcode1d_layout::paint(painter, barcode1d_layout::inputsOf(*this, 1 / dotsPerCanvasUnit(currentDpi())));
}
