/*
 * Encodes an element's data through zint, keeps the symbol or its error, and derives the element's
 * size, drawing and print bytes from that. A change runs regenerateBarcode, which caches the
 * outcome and hands a success to parseBarcodeResult; that sizes the element either from the module
 * size the user chose or, while a record box is held, from what fits in the box. User edits
 * release the box before they re-encode, while record changes keep it. Printing reuses the cached
 * symbol and sends a native line or a picture.
 */
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"

#include "core/logger.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/stored_values.h"
#include "label_editor/elements/support/code_painter.h"
#include "label_editor/elements/support/code_record_fit.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/services/globals_printer_profile.h"
#include "link/globals.h"
#include "zint/barcode_generation_service.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <exception>

namespace barcode2d {

// Gives the whole number of modules nearest to the width: with a unit of 21, a width of 50 gives
// 2.38 and so 2. The clamp runs on the double, before the cast, so a huge quotient cannot overflow
// the int. A unit of 0, as autoFitUnitWidth gives without a size step, yields 1.
int moduleSizeFor(double width, double unit) {
  if (!(unit > 0) || !std::isfinite(width))
    return 1;
  // std::round rounds halves away from zero.
  return int(std::clamp(std::round(width / unit), 1.0, double(Barcode2DController::kXDimUpperBound)));
}

// native2DLine puts the data between double quotes on a line that ends in CR LF, so a quote in the
// data would close the field early and a line break would end the command.
bool unsafeForQuotedField(const QString &data) {
  return std::any_of(data.begin(), data.end(), [](QChar c) {
    return c == QLatin1Char('"') || c.unicode() < 0x20 || c.unicode() == 0x7F ||
           c.category() == QChar::Other_Control;
  });
}

}  // namespace barcode2d

Barcode2DController::Barcode2DController(LabelEditorController *editor, const QString &uuid)
    : WidgetSpecificController(editor, uuid), _widgetKey(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  setIcon(kIcon);
}

void Barcode2DController::finishConstructionAs(LabelWidgetType kind) {
  initTextControllers();
  setLabelWidgetType(kind);
  setIcon(kIcon);
  auto constant = std::make_shared<ConstDataLinkInformation>(QStringLiteral("12345678"));
  if (LabelEditorController *editor = labelEditorController())
    editor->dataLinker()->addLinker(this, constant);
  else
    appendDataLinker(constant);
  updateName(globals::isNonChineseLanguage ? kind.widgetType() : kind.chineseName(), false);
  initializeDescriptionIndex();
}

int Barcode2DController::currentDpi() const {
  LabelEditorController *editor = labelEditorController();
  return editor ? editor->tphDpi() : GlobalsPrinterProfile().dpi();
}

// One printer dot in canvas units: at 254 dpi a dot is 0.1 mm, so the result is 0.1 times perMm.
double Barcode2DController::oneDot() const {
  return 25.4 / currentDpi() * canvas_units::perMm;
}

double Barcode2DController::autoFitUnitWidth() const {
  const auto &offset = leastOffset();
  return offset.empty() ? 0.0 : offset.front();
}

// Encoding.

zint::BarcodeResult Barcode2DController::runZint() {
  const ZintRequest request = buildZintRequest();
  zint::BarcodeResult result = BarcodeGenerationService::instance().generate(request);
  // The callback hears of successful encodings only, and before generateBarcode has cached the
  // result.
  if (result.success && onSymbolEncoded)
    onSymbolEncoded(request, result);
  return result;
}

zint::BarcodeResult Barcode2DController::generateBarcodeFromZint() {
  return runZint();
}

// Leaves either a symbol or an error in the cache, never both, because painting and printing
// decide by _cachedVector. When encoding throws, the error is stored before the rethrow and the
// listeners are left to the caller, as regenerateBarcode does.
zint::BarcodeResult Barcode2DController::generateBarcode() {
  zint::BarcodeResult result;
  try {
    result = generateBarcodeFromZint();
  } catch (const std::exception &error) {
    _cachedError = QString::fromUtf8(error.what());
    _cachedVector.reset();
    throw;
  }
  if (!result.success || !result.vectorOutput) {
    _cachedVector.reset();
    _cachedError = result.message;
  } else {
    // A new const object for each encoding: a painter that still holds the earlier pointer keeps a
    // whole symbol.
    _cachedVector = std::make_shared<const zint::VectorOutput>(*result.vectorOutput);
    _cachedError.reset();
  }
  notifyListeners();
  return result;
}

// The form of generateBarcode that does not pass encoding exceptions on. After a failure the
// element keeps its last size, since only a success reaches parseBarcodeResult.
void Barcode2DController::regenerateBarcode() {
  zint::BarcodeResult result;
  try {
    result = generateBarcode();
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("条码编码失败"), QString::fromUtf8(error.what()));
    notifyListeners();
    return;
  }
  if (result.success)
    parseBarcodeResult(result);
}

// A failed encoding is not thrown from here, so callers must test _cachedVector afterwards.
void Barcode2DController::ensureEncoded() {
  if (!hasEncoded())
    regenerateBarcode();
}

// Takes the row count for both sides, so it suits square symbols. With 21 rows the size step is 21
// dots, and at a module size of 4 the element becomes 84 dots wide and high. When a record box is
// held, fitToRecordBox has already set the size and the chosen module size must not overwrite it.
void Barcode2DController::parseBarcodeResult(const zint::BarcodeResult &result) {
  const double side = result.rows * oneDot();
  setLeastOffset({side, side});
  if (fitToRecordBox({side, side}))
    return;
  updateDimensions(_xDimension * side, _xDimension * side, false);
}

int Barcode2DController::moduleSizeToFit(QSizeF box, QSizeF unit) {
  if (!(unit.width() > 0) || !(unit.height() > 0))
    return 1;
  // Some slack: a box made for n modules (and stored with its decimals cut) is not one
  // module short from rounding.
  const double fits = std::min(box.width() / unit.width(), box.height() / unit.height()) + 0.02;
  if (!std::isfinite(fits))
    return 1;
  return int(std::clamp(std::floor(fits), 0.0, double(kXDimUpperBound)));
}

// True while the size is still the one the last fit wrote; a resize since then makes it false,
// which tells keepRecordBox and designBox that the held box is out of date.
bool Barcode2DController::sizeIsFitted() const {
  return _fittedSize && std::abs(_fittedSize->width() - width()) < 1e-6 &&
         std::abs(_fittedSize->height() - height()) < 1e-6;
}

// Can be smaller than the element: a phone element keeps the full box as its size while its symbol
// takes whole modules inside it.
QSizeF Barcode2DController::symbolSize() const {
  if (!_recordModule || _symbolUnit.isEmpty())
    return QSizeF(width(), height());
  return _symbolUnit * *_recordModule;
}

bool Barcode2DController::fitToRecordBox(QSizeF unit) {
  // Stored even when no box is held, so that keepRecordBox and adoptRecordDesign can fit at once
  // without a new encoding.
  _symbolUnit = unit;
  _recordOverflows = false;
  if (!_recordBox) {
    _recordModule.reset();
    _fittedSize.reset();
    return false;
  }
  // Take a box of 84 and a chosen module size of 4. A record with a unit of 25 fits 3 modules and
  // the element becomes 75; the next record with a unit of 21 gets 4 and is 84 again, because the
  // box itself did not shrink.
  const int fits = moduleSizeToFit(*_recordBox, unit);
  _recordOverflows = fits < 1;
  // The phone draws its code filling the shape's box; a desktop record never takes larger
  // modules than the user chose.
  const int most = isMobilePrintElement ? kXDimUpperBound : _xDimension;
  // At least 1 even when nothing fits, so the symbol can still be drawn; it then exceeds the box,
  // and _recordOverflows lets generateCommand stop the print.
  _recordModule = std::clamp(std::min(fits, most), 1, kXDimUpperBound);
  // A desktop element is the symbol itself, whole dots a module: what the canvas, the
  // preview and the print draw, and what the bounds test measures.
  const QSizeF size = isMobilePrintElement ? *_recordBox : unit * *_recordModule;
  setWidthValue(size.width());
  setHeightValue(size.height());
  _fittedSize = size;
  return true;
}

// Takes the current size as the box only when there is none yet or the size was changed since the
// last fit. Taking it each time would turn a long record's shrunken size into the next box, and
// the code would get smaller from record to record.
void Barcode2DController::keepRecordBox() {
  if (!_recordBox || !sizeIsFitted())
    _recordBox = QSizeF(width(), height());
  if (!_symbolUnit.isEmpty())
    fitToRecordBox(_symbolUnit);
}

// Setters.

void Barcode2DController::reencodeAndRefresh() {
  regenerateBarcode();
  // Comes after the encoding, because a fit to the record box changes the width and height without
  // refreshing the fields.
  updateTextControllers();
  notifyListeners();
}

// Makes the element's own size the design again, so the next encoding follows _xDimension instead
// of the box. Phone elements keep their box, since their symbol is always fitted to it.
void Barcode2DController::releaseDesktopRecordBox() {
  if (isMobilePrintElement)
    return;
  _recordBox.reset();
  _recordModule.reset();
  _fittedSize.reset();
  _recordOverflows = false;
}

void Barcode2DController::updateXDimension(int xDimension, bool undo) {
  if (undo)
    storeCurrentValues();
  // Must precede the encoding: with the box still held, a larger module size would be cut back to
  // what fits in it.
  releaseDesktopRecordBox();
  _xDimension = xDimension;
  reencodeAndRefresh();
}

void Barcode2DController::updatePageIndex(int page) {
  WidgetSpecificController::updatePageIndex(page);
  // A record's symbol stays inside the box the element was designed with: a longer record
  // takes smaller modules instead of running past the label.
  keepRecordBox();
  regenerateBarcode();
  notifyListeners();
}

// The source may be showing a shrunken record, so its design box is taken and not its present
// size. If nothing has been encoded here yet, the first encoding does the fit.
void Barcode2DController::adoptRecordDesign(const WidgetSpecificController &source) {
  const auto *code = dynamic_cast<const Barcode2DController *>(&source);
  if (!code || isMobilePrintElement)
    return;
  _recordBox = code->designBox();
  if (!_symbolUnit.isEmpty())
    fitToRecordBox(_symbolUnit);
}

QSizeF Barcode2DController::designBox() const {
  return _recordBox && sizeIsFitted() ? *_recordBox : QSizeF(width(), height());
}

void Barcode2DController::refreshRecordData() {
  // Unlike updateData, which treats new data as an edit and drops the box, this keeps the box so
  // that the refreshed record is fitted to the same design.
  keepRecordBox();
  WidgetSpecificController::updateData(false);
  regenerateBarcode();
  notifyListeners();
}

void Barcode2DController::updateData(bool undo) {
  releaseDesktopRecordBox();
  // Read before the base class updates the data, so that applyAutoFitOnDataChange receives the
  // earlier text; it runs after the encoding, when the size step belongs to the new symbol.
  const QString data = displayData();
  WidgetSpecificController::updateData(undo);
  regenerateBarcode();
  applyAutoFitOnDataChange(data);
  notifyListeners();
}

void Barcode2DController::regenerateAfterAutoFit() {
  regenerateBarcode();
}

void Barcode2DController::addToDimensions(double dw, double dh, double) {
  if (outOfBounds(xPos(), yPos(), width() + dw, height() + dh))
    return;
  releaseDesktopRecordBox();
  setWidthValue(width() + dw);
  setHeightValue(height() + dh);
  // The dragged width only selects the nearest module size: with a unit of 21, a width of 94 gives
  // 4 and 96 gives 5. The encoding that follows then sizes the symbol from it.
  _xDimension = barcode2d::moduleSizeFor(width(), autoFitUnitWidth());
  reencodeAndRefresh();
}

void Barcode2DController::fillAutoField(ui_widgets::TextModel &field, int value, bool initial) {
  // A 0 shows as the translated "auto" on later refreshes, but as a number on the initial fill.
  _syncController(field, value == 0 && !initial ? i18n::tr(QStringLiteral("auto")) : formatValue(value));
}

zint::BarcodeResult Barcode2DController::runZintLogged(const QString &failureText) {
  try {
    return runZint();
  } catch (const std::exception &error) {
    Logger::error(failureText, QString::fromUtf8(error.what()));
    // Thrown on after logging, so that the caller still learns of the failure.
    throw;
  }
}

void Barcode2DController::initTextControllers() {
  fillKindFields(true);
  _xDimensionTextController.setText(formatValue(_xDimension));
  WidgetSpecificController::initTextControllers();
}

void Barcode2DController::updateTextControllers() {
  fillKindFields(false);
  _syncController(_xDimensionTextController, formatValue(_xDimension));
  WidgetSpecificController::updateTextControllers();
}

// Square symbols.

void SquareCode2DController::updateDimensions(double w, double h, bool undo) {
  // The side that differs from the present size wins. From 84 by 84, a request for 100 by 84 or
  // for 84 by 100 gives 100 by 100. When both differ, each is taken as given, so callers pass
  // equal values to stay square, as parseBarcodeResult does.
  const double side = h != height() ? h : w;
  const double other = w != width() ? w : h;
  // The box tested is the box applied: one changed side gives both sides its value.
  if (outOfBounds(xPos(), yPos(), other, side))
    return;
  if (undo)
    storeCurrentValues();
  setWidthValue(other);
  setHeightValue(side);
  updateTextControllers();
  notifyListeners();
}

void SquareCode2DController::addToDimensions(double dw, double dh, double) {
  // The larger side decides: 84 by 84 with 10 and 3 added becomes 94 by 94, and shrinking one axis
  // alone changes nothing. The square is tested against the bounds too, as it can be larger than
  // the box asked for.
  const double side = std::max(width() + dw, height() + dh);
  if (outOfBounds(xPos(), yPos(), width() + dw, height() + dh) || outOfBounds(xPos(), yPos(), side, side))
    return;
  releaseDesktopRecordBox();
  setWidthValue(side);
  setHeightValue(side);
  setXDimension(barcode2d::moduleSizeFor(side, autoFitUnitWidth()));
  reencodeAndRefresh();
}

// Stored values.

nlohmann::ordered_json Barcode2DController::buildCommonCopyValues() const {
  nlohmann::ordered_json values = WidgetSpecificController::buildCommonCopyValues();
  // A record's smaller symbol is not the design: the box the user left is stored.
  if (!isMobilePrintElement) {
    const QSizeF design = designBox();
    values["width"] = design.width();
    values["height"] = design.height();
  }
  values["x_dimension"] = _xDimension;
  mergeAutoFitIntoCopy(values);
  return values;
}

nlohmann::ordered_json Barcode2DController::returnCopyValues() const {
  nlohmann::ordered_json values = buildCommonCopyValues();
  writeKindValues(values);
  return {{"uuid", uuid().toStdString()}, {"values", std::move(values)}, {"type", "update"}};
}

void Barcode2DController::applyCommonValues(const nlohmann::ordered_json &values) {
  WidgetSpecificController::applyCommonValues(values);
  int xDimension = _xDimension;
  stored_values::readInt(values, "x_dimension", xDimension);
  // 0 or less would give a box of no size and a native line with no module.
  _xDimension = std::clamp(xDimension, 1, kXDimUpperBound);
  applyAutoFitValues(values);
}

void Barcode2DController::updateAllValues(const nlohmann::ordered_json &values) {
  releaseDesktopRecordBox();  // a restore brings its own size
  // Both reads come before regenerateBarcode, which sizes the symbol from the restored
  // _xDimension.
  readKindValues(values);
  applyCommonValues(values);
  updateTextControllers();
  regenerateBarcode();
  notifyListeners();
}

// Printing.

bool Barcode2DController::usesNativeMethod() const {
  // A phone element carries its own choice, a desktop one follows the editor's print setting, and
  // without an editor the picture is used.
  if (isMobilePrintElement)
    return mobileUseNativeCommand;
  const LabelEditorController *editor = labelEditorController();
  return editor && editor->settingsManager()->barcodePrintMode == BarcodePrintMode::command;
}

// Empty bytes leave the code out and let the job continue, while an ElementPrintError stops it. A
// refused desktop symbol passes the tests here; generateImageCommand throws for it unless
// printImageOverride supplies the picture.
QCoro::Task<QByteArray> Barcode2DController::generateCommand() {
  // A record without data for the code prints without it, and the job goes on (a phone
  // record: as its print page said).
  if (displayData().isEmpty() && (isMobilePrintElement || code_record_fit::isEmptyRecord(*this))) {
    sdk_func::warning(QStringLiteral("[PRINT] ") + name() + QStringLiteral(" left out of record ") +
                      QString::number(pageIndex() + 1) + QStringLiteral(": no data"));
    co_return QByteArray();
  }
  // Both forms need the symbol: the native line is sent only for data zint encoded.
  ensureEncoded();
  // A record whose symbol is larger than the box even at one dot a module would print
  // clipped or off its place: the job stops before this label is sent.
  if (_recordOverflows && _cachedVector && !isMobilePrintElement)
    throw ElementPrintError(name(), code_record_fit::doesNotFitText(*this));
  // A phone record whose data the symbology refuses prints without the code too: its
  // print page listed the record and let it print.
  if (isMobilePrintElement && !_cachedVector) {
    sdk_func::warning(QStringLiteral("[PRINT] ") + name() + QStringLiteral(" left out of record ") +
                      QString::number(pageIndex() + 1) + QStringLiteral(": ") +
                      _cachedError.value_or(QStringLiteral("the data is not encoded")));
    co_return QByteArray();
  }
  // native2DLine writes nothing about mirroring, so a mirrored code has to go as a picture.
  if (!usesNativeMethod() || isMirrorHorizontal() || isMirrorVertical())
    co_return co_await generateImageCommand();
  co_return co_await generateNativeCommand();
}

QCoro::Task<QByteArray> Barcode2DController::generateNativeCommand() {
  co_return co_await generateImageCommand();
}

bool Barcode2DController::hasZeroRotationForNativeCommand() const {
  // The remainder makes full turns such as 360 or -720 count as zero.
  return std::abs(std::fmod(rotation(), 360.0)) < 1e-6;
}

std::optional<QByteArray> Barcode2DController::native2DLine(const QString &type,
                                                            const QString &parameters) const {
  const QString data = displayData();
  // A symbol zint refused goes the graphic's way, which stops the print with its message.
  if (!_cachedVector || barcode2d::unsafeForQuotedField(data))
    return std::nullopt;
  const int dpi = currentDpi();
  const QPointF anchor = nativeCommandAnchorMm();
  // Positions are cut to whole dots, not rounded: 10 mm at 203 dpi is 79.92 and gives 79. With 5
  // mm as y the line starts b79,39, followed by the type, the parameters and the quoted data.
  const auto dots = [dpi](double mm) { return QString::number(static_cast<long long>(mm * dpi / 25.4)); };
  const QString line = QStringLiteral("b") + dots(anchor.x()) + QLatin1Char(',') + dots(anchor.y()) +
                       QLatin1Char(',') + type + QLatin1Char(',') + parameters + QStringLiteral(",\"") +
                       data + QStringLiteral("\"\r\n");
  return line.toUtf8();
}

QCoro::Task<QByteArray> Barcode2DController::buildNative2DCommand(const QString &type,
                                                                  const QString &parameters) {
  // No line means no symbol or data that cannot stand in quotes; the picture can still carry the
  // latter.
  if (std::optional<QByteArray> line = native2DLine(type, parameters))
    co_return *line;
  co_return co_await generateImageCommand();
}

QCoro::Task<QByteArray> Barcode2DController::printImage(double pixelRatio) const {
  if (printImageOverride) {
    // A copy in the coroutine's frame keeps the callable alive while its task is awaited, even if
    // the member is replaced.
    const auto override = printImageOverride;
    co_return co_await override(pixelRatio);
  }
  const CaptureImageFormat format =
      GlobalsPrinterProfile::legacyPrinter() ? CaptureImageFormat::pcx : CaptureImageFormat::png;
  co_return captureAllWidgetToImage(format, pixelRatio);
}

QCoro::Task<QByteArray> Barcode2DController::generateImageCommand() {
  ensureEncoded();
  // The picture of a refused symbol would print zint's message in place of the code.
  if (!_cachedVector && !printImageOverride)
    throw ElementPrintError(name(),
                            code_record_fit::refusedText(
                                *this, _cachedError.value_or(QStringLiteral("the barcode is not encoded"))));
  // Read once before the wait, so the picture's scale and its position on the label use the same
  // resolution.
  const int dpi = currentDpi();
  // The inverse of oneDot, which makes one picture pixel one printer dot, so module edges fall on
  // whole dots.
  const QByteArray bytes = co_await printImage(1.0 / (25.4 / dpi * canvas_units::perMm));
  const QPointF offset = rotationPositionOffset();
  co_return graphicCommandAt(bytes, displayXPos() + offset.x(), displayYPos() + offset.y(), dpi);
}

void Barcode2DController::paintContent(QPainter &painter) const {
  const QSizeF box(width(), height());
  if (_cachedVector) {
    const CodeVectorPainter symbol(_cachedVector);
    // Drawn at symbolSize and not at the box, which for a phone element may be larger than a whole
    // number of modules.
    symbol.paint(painter, symbolSize());
    return;
  }
  // Without a symbol the box shows the encoding error, or the placeholder when nothing has failed.
  // The save and restore keep the font and pen set here from reaching what is painted next.
  painter.save();
  QColor grey(Qt::gray);
  grey.setAlphaF(0.1);
  painter.fillRect(QRectF(QPointF(0, 0), box), grey);
  QFont font = painter.font();
  font.setPixelSize(10);
  painter.setFont(font);
  painter.setPen(Qt::gray);
  painter.drawText(QRectF(QPointF(0, 0), box), Qt::AlignCenter | Qt::TextWordWrap,
                   _cachedError.value_or(placeholderText()));
  painter.restore();
}
