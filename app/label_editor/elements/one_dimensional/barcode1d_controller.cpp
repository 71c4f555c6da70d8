/*
 * Encodes the data of a linear barcode element and keeps its box as wide as the resulting symbol.
 * Changes of data or module size go through regenerateBarcodeForDimension, which encodes, caches
 * the vector or the error, stores the width at one dot per module and derives the box width from
 * it. A record change instead holds the box at _recordWidth, and printedModule picks the whole
 * module size that fits. The record width must therefore be kept or released before the re-encode,
 * because the re-encode reads it to choose between the two behaviours.
 */
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"

#include "core/logger.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/one_dimensional/linear_symbologies.h"
#include "label_editor/elements/stored_values.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/services/globals_printer_profile.h"
#include "link/globals.h"
#include "zint/barcode_generation_service.h"

#include <QUuid>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

using Json = nlohmann::ordered_json;

// The symbol's width in whole modules. zint's vector holds the quiet zones, boxes and
// add-on gaps that result.width leaves out, and the painter stretches the whole vector
// into the box; counting the vector's modules makes every printed module exactly the
// module size. The narrowest rectangle is one module in every linear symbology.
double barcode1dModuleCount(const zint::BarcodeResult &result) {
  // With a narrowest bar 2 wide and a vector 190 wide the count is 190 / 2 = 95 modules.
  if (result.vectorOutput && !result.vectorOutput->rectangles.empty()) {
    double module = 0;
    for (const zint::VectorRect &rect : result.vectorOutput->rectangles) {
      if (rect.width > 0 && (module == 0 || rect.width < module))
        module = rect.width;
    }
    // Rounding absorbs floating-point noise in the vector's lengths. When no rectangle has a
    // positive width the count is 0, and the encoder's own width is used instead.
    const double count = module > 0 ? std::round(result.vectorOutput->width / module) : 0;
    if (std::isfinite(count) && count > 0)
      return count;
  }
  return result.width;
}

// A stored null counts as a missing key. The pointer refers into `values` and is valid only while
// that map lives unchanged.
const Json *barcode1dPresent(const Json &values, const char *key) {
  const auto it = values.find(key);
  return it == values.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace

namespace barcode_values {

// The reader runs only for a key that is present and not null, so a stored null yields `missing`
// instead of reaching the type check.
int intOr(const Json &values, const char *key, int missing) {
  int field = missing;
  if (barcode1dPresent(values, key))
    stored_values::readInt(values, key, field);
  return field;
}

bool boolOr(const Json &values, const char *key, bool missing) {
  bool field = missing;
  if (barcode1dPresent(values, key))
    stored_values::readBool(values, key, field);
  return field;
}

double doubleOr(const Json &values, const char *key, double missing) {
  double field = missing;
  if (barcode1dPresent(values, key))
    stored_values::readDouble(values, key, field);
  return field;
}

}  // namespace barcode_values

// No encoding happens here: the request comes from a pure virtual method, so the first encoding
// waits for finishConstructionAs, called once the derived object exists. The two keys are new for
// each instance and are not among the values stored below.
Barcode1DController::Barcode1DController(LabelEditorController *editor, const QString &uuid)
    : WidgetSpecificController(editor, uuid),
      _widgetKey(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      _hrtKey(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  setIcon(kIcon);
  _imageScale = WidgetSpecificController::dotsPerCanvasUnit(currentDpi());
}

// Must run from the most derived constructor, since it reaches buildZintRequest through virtual
// calls. The kind and the default data link are set before the encoding at the end, which needs
// both.
void Barcode1DController::finishConstructionAs(LabelWidgetType kind) {
  initTextControllers();
  setLabelWidgetType(kind);
  const LinearSymbology *symbology = linearSymbology(kind);
  auto constant = std::make_shared<ConstDataLinkInformation>(symbology ? symbology->defaultData
                                                                       : QStringLiteral("12345678"));
  if (LabelEditorController *editor = labelEditorController())
    editor->dataLinker()->addLinker(this, constant);
  else
    appendDataLinker(constant);
  updateName(globals::isNonChineseLanguage ? kind.widgetType() : kind.chineseName(), false);
  initializeDescriptionIndex();
  // The canvas item encodes after its first frame; encoding here as well gives an
  // element without a view (printing, previews, tests) its symbol and size.
  regenerateBarcodeForDimension();
}

// This resolution converts dots to canvas units in the encoding step. An element without an editor
// takes the resolution of a default printer profile.
int Barcode1DController::currentDpi() const {
  LabelEditorController *editor = labelEditorController();
  return editor ? editor->tphDpi() : GlobalsPrinterProfile().dpi();
}

const QStringList &Barcode1DController::xDimensionOptions() {
  static const QStringList options = [] {
    QStringList list;
    for (int i = 1; i <= kXDimUpperBound; ++i)
      list.append(QString::number(i));
    return list;
  }();
  return options;
}

// Derived values.

double Barcode1DController::unitWidth() const {
  // A failed encoding leaves the stored value alone, so after one success the width of the last
  // good symbol stays in use.
  const auto &offset = leastOffset();
  return offset.empty() ? 0.0 : offset.front();
}

// For these kinds hrtTextWidth returns 0, so their digits never widen the box.
bool Barcode1DController::usesSegmentedHrt() const {
  if (!hasLabelWidgetType())
    return false;
  switch (labelWidgetType().value()) {
    case LabelWidgetType::ean8:
    case LabelWidgetType::ean13:
    case LabelWidgetType::upca:
    case LabelWidgetType::upce:
    case LabelWidgetType::isbn:
      return true;
    default:
      return false;
  }
}

// A font size that does not parse becomes 0, which gives the text no share in the minimum height
// beyond its offset.
CodeTextStyle Barcode1DController::hrtTextStyle() const {
  CodeTextStyle style;
  bool ok = false;
  const double size = fontSize().trimmed().toDouble(&ok);
  style.fontSize = ok ? size : 0.0;
  style.fontWeight = 400;
  style.fontFamilies = {fontFamily(), QStringLiteral("noto sans")};
  return style;
}

// The strings are joined in vector order before the character template is applied, so the template
// sees the whole text. A cached vector without strings also falls back to the element's own text.
QString Barcode1DController::displayHrtText() const {
  if (_cachedVector && !_cachedVector->strings.empty()) {
    QString joined;
    for (const zint::VectorString &string : _cachedVector->strings)
      joined += string.text;
    return applyCharTemplateToText(joined);
  }
  return displayCharTemplateData();
}

// Text is requested even while the element hides it; _showHumanReadableText is not consulted here.
ZintRequest Barcode1DController::symbolRequest(int symbology) const {
  ZintRequest request;
  request.symbology = symbology;
  request.data = displayData();
  request.showText = true;
  return request;
}

QString Barcode1DController::displayHrtTextStripped(const QRegularExpression &ends, bool keep) const {
  // The qualified call bypasses virtual dispatch, so an override of displayHrtText can use this
  // helper without calling itself again.
  QString text = Barcode1DController::displayHrtText();
  if (!keep)
    text.remove(ends);
  return text;
}

// A result of 0 means the text puts no lower limit on the box width, as callers combine it through
// std::max. The painter gets no vector because it only measures here.
double Barcode1DController::hrtTextWidth() const {
  if (!_showHumanReadableText || unitWidth() == 0 || usesSegmentedHrt())
    return 0;
  const CodeTextStyle style = hrtTextStyle();
  const CodeVectorPainter measure(nullptr, {.textStyle = style});
  return measure.measureGlyph(displayHrtText(), style.fontSize.value_or(0)).width;
}

double Barcode1DController::minAllowedWidth() const {
  return unitWidth() > 0 ? unitWidth() : 2.5;
}

// Only a positive offset needs extra room. Font size 10 with offset 4 gives 10 * 1.4 + 4 + 10 =
// 28, while offset -4 gives 24.
double Barcode1DController::minAllowedHeight() const {
  if (!_showHumanReadableText)
    return 2.5;
  return std::max(2.5, hrtTextStyle().fontSize.value_or(0) * 1.4 + std::max(0.0, _hrtVerticalOffset) + 10);
}

QString Barcode1DController::hrtVerticalOffsetMmText() const {
  return QString::number(_hrtVerticalOffset / canvas_units::perMm, 'f', 1);
}

// Encoding.

zint::BarcodeResult Barcode1DController::generateBarcodeFromZint() {
  return runZintAndCache();
}

zint::BarcodeResult Barcode1DController::runZintAndCache() {
  zint::BarcodeResult result;
  try {
    const ZintRequest request = buildZintRequest();
    result = BarcodeGenerationService::instance().generate(request);
  } catch (const std::exception &error) {
    // An exception must not leave a setter that an event handler called.
    Logger::error(QStringLiteral("条码编码失败"), QString::fromUtf8(error.what()));
    // Discards whatever the failed run left, so the code below takes the error branch and callers
    // see no success.
    result = {};
    result.message = QString::fromUtf8(error.what());
  }
  // Exactly one of vector and error is set afterwards. A success without a vector clears the
  // cached symbol too. Replacing the shared pointer leaves the old vector intact for anyone still
  // holding it.
  if (result.success && result.vectorOutput) {
    _cachedVector = std::make_shared<const zint::VectorOutput>(*result.vectorOutput);
    _cachedError.reset();
  } else {
    _cachedVector.reset();
    _cachedError = result.message;
  }
  notifyListeners();
  return result;
}

// A refused encoding returns before any size is touched, so the box keeps its last width while the
// error is shown through cachedError.
void Barcode1DController::regenerateBarcodeForDimension() {
  const zint::BarcodeResult result = generateBarcodeFromZint();
  if (!result.success)
    return;
  // At 203 dpi a dot is 25.4 / 203 = 0.125 mm, so 95 modules take about 11.9 mm at one dot each,
  // and about 35.7 mm at module size 3.
  setLeastOffset({barcode1dModuleCount(result) * (25.4 / currentDpi()) * canvas_units::perMm, 0.0});
  // A record under a kept design keeps the box; printedModule fits its bars into it.
  if (_recordWidth) {
    // Written directly, without the text width or bounds checks of updateDimensions, so the
    // designed width is restored exactly.
    setWidthValue(*_recordWidth);
    return;
  }
  const double w = componentWidthForXDim(_xDimension);
  if (_keepCenterOnRegenerate)
    keepCenterResize(w, height());
  else
    updateDimensions(w, height(), false);
  // Takes effect only if the resize above was refused and the box is still narrower than the
  // symbol.
  retreatLeft(w);
}

void Barcode1DController::regenerateAfterAutoFit() {
  regenerateBarcodeForDimension();
}

// Without a known symbol width the present box width stands in. With unit 10, module size 3 and a
// text 42 wide the result is 42, not 30.
double Barcode1DController::componentWidthForXDim(int xDimension) const {
  const double unit = unitWidth();
  return std::max(unit > 0 ? unit * xDimension : width(), hrtTextWidth());
}

void Barcode1DController::keepCenterResize(double w, double h) {
  // Growing from 30 to 40 at x 50 moves the left edge to 45, so the centre stays at 65. If that
  // place is out of bounds, the box is resized from its present left edge instead.
  const double x = xPos() - (w - width()) / 2;
  if (outOfBounds(x, yPos(), w, h)) {
    updateDimensions(w, h, false);
    return;
  }
  setXPos(x);
  setWidthValue(w);
  setHeightValue(h);
  updateTextControllers();
  notifyListeners();
}

void Barcode1DController::retreatLeft(double w) {
  if (isMobilePrintElement || width() >= w || getDesignAreaWidth() < w)
    return;
  // In a design area 100 wide, a box of 40 at x 70 moves to x 60, so its right edge meets the
  // area's edge. A symbol wider than the area was already turned away above.
  const double x = std::min(xPos(), getDesignAreaWidth() - w);
  if (outOfBounds(x, yPos(), w, height()))
    return;
  setXPos(x);
  setWidthValue(w);
  updateTextControllers();
  notifyListeners();
}

// Setters.

int Barcode1DController::printedModule() const {
  const double unit = unitWidth();
  // The phone's box is sized by its own module count, which can differ from the
  // encoder's by a bearer or a quiet zone: its bars fill the box as before.
  if (!(unit > 0) || isMobilePrintElement)
    return _xDimension;
  // Some slack: a box made for n modules is not one module short from rounding.
  const double fits = std::floor(width() / unit + 0.02);
  if (!std::isfinite(fits))
    return _xDimension;
  // With unit 10 and a designed size of 3, a box of 25 gives 2, and one of 29.9 still gives 3
  // thanks to the slack. The lower limit of 1 applies even when the bars do not fit;
  // recordOverflowsBox reports that case.
  return int(std::clamp(std::min(fits, double(_xDimension)), 1.0, double(kXDimUpperBound)));
}

bool Barcode1DController::recordOverflowsBox() const {
  const double unit = unitWidth();
  return _recordWidth && unit > 0 && width() / unit + 0.02 < 1;
}

void Barcode1DController::keepRecordBox() {
  // A width set since by anyone else (a typed size) is the design's.
  if ((!_recordWidth || std::abs(*_recordWidth - width()) > 1e-6) && width() > 0)
    _recordWidth = width();
}

// Does nothing unless the source is a linear barcode that holds a record box. The width is copied
// before the re-encode, which then applies it.
void Barcode1DController::adoptRecordDesign(const WidgetSpecificController &source) {
  const auto *code = dynamic_cast<const Barcode1DController *>(&source);
  if (!code || isMobilePrintElement || !code->_recordWidth)
    return;
  _recordWidth = code->_recordWidth;
  regenerateBarcodeForDimension();
}

void Barcode1DController::refreshRecordData() {
  keepRecordBox();
  // The base version is named explicitly because this class's updateData would release the box
  // just kept.
  WidgetSpecificController::updateData(false);
  regenerateBarcodeForDimension();
  notifyListeners();
}

void Barcode1DController::reencodeAndRefresh() {
  // Released first, so that the re-encode sizes the box from the symbol and not from the kept
  // record width.
  releaseRecordBox();
  regenerateBarcodeForDimension();
  updateTextControllers();
  notifyListeners();
}

void Barcode1DController::applyOption(bool undo, const std::function<void()> &write, OptionSteps steps) {
  // The snapshot must precede the write, or undo would restore the new value.
  if (undo)
    storeCurrentValues();
  releaseRecordBox();
  write();
  if (steps.reencode) {
    regenerateBarcodeForDimension();
    updateTextControllers();
  }
  if (steps.notify)
    notifyListeners();
}

void Barcode1DController::updateXDimension(int xDimension, bool undo) {
  // A size whose box would leave the label is refused before any snapshot or write, but listeners
  // are still notified. Before the first successful encoding there is no width to test, so the
  // check is skipped.
  if (unitWidth() != 0 && outOfBounds(xPos(), yPos(), componentWidthForXDim(xDimension), height())) {
    notifyListeners();
    return;
  }
  if (undo)
    storeCurrentValues();
  releaseRecordBox();
  _xDimension = xDimension;
  reencodeAndRefresh();
}

void Barcode1DController::addToDimensions(double dw, double dh, double) {
  const double h = height() + dh;
  // A height that stays as it is passes even below the minimum, so the width can still be changed.
  // A refused height refills the entry fields with the present values.
  if (h < minAllowedHeight() && h != height()) {
    updateTextControllers();
    return;
  }
  const double w = std::max(width() + dw, hrtTextWidth());
  if (outOfBounds(xPos(), yPos(), w, h))
    return;
  releaseRecordBox();
  setHeightValue(h);
  setWidthValue(w);
  const double unit = unitWidth();
  if (dw != 0 && unit != 0) {
    // The drag is snapped to whole modules. With unit 10 and size 3, a drag of 12 gives 42 / 10,
    // rounded to 4, and the re-encode makes the bars 40 wide; a drag of 4 rounds back to 3.
    const double modules = std::round((unit * _xDimension + dw) / unit);
    _xDimension = int(std::clamp(modules, 1.0, double(kXDimUpperBound)));
  }
  reencodeAndRefresh();
}

// The record box is not released here, because the re-encode itself calls this. A width set this
// way is picked up by keepRecordBox at the next record change.
void Barcode1DController::updateDimensions(double w, double h, bool undo) {
  if (h < minAllowedHeight() && h != height()) {
    updateTextControllers();
    return;
  }
  w = std::max(w, hrtTextWidth());
  if (outOfBounds(xPos(), yPos(), w, h))
    return;
  if (undo)
    storeCurrentValues();
  setHeightValue(h);
  setWidthValue(w);
  updateTextControllers();
  notifyListeners();
}

void Barcode1DController::updateData(bool undo) {
  releaseRecordBox();
  // The text before the change is kept for the auto-fit step, which runs after the new data has
  // been encoded.
  const QString data = displayData();
  WidgetSpecificController::updateData(undo);
  _keepCenterOnRegenerate = expandFromCenter();
  // Clears the flag even if the encoding or the auto-fit throws; otherwise later re-encodes would
  // go on resizing around the centre.
  struct Reset {
    bool &flag;
    ~Reset() { flag = false; }
  } reset{_keepCenterOnRegenerate};
  regenerateBarcodeForDimension();
  applyAutoFitOnDataChange(data);
  _keepCenterOnRegenerate = false;
  notifyListeners();
}

void Barcode1DController::updatePageIndex(int page) {
  WidgetSpecificController::updatePageIndex(page);
  // A record's bars stay inside the box the element was designed with: a longer record
  // takes narrower whole modules instead of running past the label.
  keepRecordBox();
  regenerateBarcodeForDimension();
  notifyListeners();
}

// Hiding the text removes its width from the box calculation, so the re-encode can shrink the box
// to the bars.
void Barcode1DController::updateShowHumanReadableText(bool show, bool undo) {
  if (undo)
    storeCurrentValues();
  _showHumanReadableText = show;
  reencodeAndRefresh();
}

// The position of the text does not enter the symbol's width, so no re-encode is needed.
void Barcode1DController::updateTextAboveBarcode(bool above) {
  storeCurrentValues();
  _textAboveBarcode = above;
  notifyListeners();
}

void Barcode1DController::updateTextAlign(TextAlign align, bool undo) {
  WidgetSpecificController::updateTextAlign(align, undo);
  reencodeAndRefresh();
}

// The text width depends on the font, so the box width is worked out again after the base has
// stored the family.
void Barcode1DController::updateFontFamily(const QString &family, bool undo) {
  WidgetSpecificController::updateFontFamily(family, undo);
  reencodeAndRefresh();
}

void Barcode1DController::updateFontSize(const QString &text, bool undo) {
  // Text that is not a valid size is dropped before the snapshot, so it leaves no undo step.
  if (!LabelEditorConfig::parseFontSize(text))
    return;
  if (undo)
    storeCurrentValues();
  setFontSizeValue(text);
  reencodeAndRefresh();
}

void Barcode1DController::updateHrtVerticalOffset(double offset) {
  storeCurrentValues();
  const double before = std::max(0.0, _hrtVerticalOffset);
  _hrtVerticalOffset = offset;
  const double after = std::max(0.0, offset);
  // Only the part of the offset above 0 changes the height: from -2 to 3 adds 3, from 5 to 3
  // removes 2, and from -4 to -1 changes nothing.
  if (_showHumanReadableText && after - before != 0)
    setHeightValue(height() + after - before);
  updateTextControllers();
  notifyListeners();
}

void Barcode1DController::initTextControllers() {
  fillSymbologyFields();
  _xDimensionController.setText(formatValue(_xDimension));
  _hrtVerticalOffsetController.setText(hrtVerticalOffsetMmText());
  WidgetSpecificController::initTextControllers();
}

void Barcode1DController::updateTextControllers() {
  fillSymbologyFields();
  _xDimensionController.setText(formatValue(_xDimension));
  _hrtVerticalOffsetController.setText(hrtVerticalOffsetMmText());
  WidgetSpecificController::updateTextControllers();
}

// Stored values.

Json Barcode1DController::buildCommonCopyValues() const {
  Json values = WidgetSpecificController::buildCommonCopyValues();
  values["x_dimension"] = _xDimension;
  values["hrtVerticalOffset"] = _hrtVerticalOffset;
  values["showHumanReadableText"] = _showHumanReadableText;
  values["textAboveBarcode"] = _textAboveBarcode;
  mergeAutoFitIntoCopy(values);
  return values;
}

// Wraps the flat values map in an update entry with the element's uuid. The symbology's keys come
// last, and the map is ordered, so they keep that place.
Json Barcode1DController::returnCopyValues() const {
  Json values = buildCommonCopyValues();
  values["imageScale"] = _imageScale;
  values["ratio"] = _ratio;
  writeSymbologyValues(values);
  Json entry = Json::object();
  entry["uuid"] = uuid().toStdString();
  entry["values"] = std::move(values);
  entry["type"] = "update";
  return entry;
}

void Barcode1DController::applyCommonValues(const Json &values) {
  WidgetSpecificController::applyCommonValues(values);
  // Starts from the present value, which is kept when the map has no module size.
  int xDimension = _xDimension;
  stored_values::readInt(values, "x_dimension", xDimension);
  // A module size of 0 or less would give a box of no width and a printer line with
  // no narrow bar.
  _xDimension = std::clamp(xDimension, 1, kXDimUpperBound);
  stored_values::readDouble(values, "hrtVerticalOffset", _hrtVerticalOffset);
  stored_values::readBool(values, "showHumanReadableText", _showHumanReadableText);
  stored_values::readBool(values, "textAboveBarcode", _textAboveBarcode);
  applyAutoFitValues(values);
  // With the text hidden nothing but the bars justifies the width, so a wider restored box is cut
  // to the symbol. A shown text may need the extra room.
  if (!_showHumanReadableText && unitWidth() > 0)
    setWidthValue(std::min(width(), unitWidth() * _xDimension));
}

void Barcode1DController::updateAllValues(const Json &values) {
  releaseRecordBox();
  try {
    // The symbology's keys are read first, so a wrong type among them also skips the common
    // values. Whatever was assigned before the error stays and is used by the re-encode below.
    readSymbologyValues(values);
    stored_values::readDouble(values, "imageScale", _imageScale);
    stored_values::readDouble(values, "ratio", _ratio);
    applyCommonValues(values);
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("更新条码属性失败"), QString::fromUtf8(error.what()));
  }
  updateTextControllers();
  regenerateBarcodeForDimension();
  notifyListeners();
}
