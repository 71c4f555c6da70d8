/*
 * Keeps the label, paper and print settings as plain fields, mirrors many of them in text models,
 * and announces edits through changed(). A stored map is first read completely into locals, with
 * fallbacks for bad values, and only then assigned. Single edits pass a range check where one
 * applies, and a refused value puts the stored one back in its text field. Fonts load in a
 * detached coroutine that survives the manager's destruction by checking a guarded pointer after
 * each wait. The shared-manager slot, the font-load switch and the count of pending loads are
 * process-wide, and the switch must be set before a manager is constructed.
 */
#include "label_editor/editor/label_settings_manager.h"

#include "core/logger.h"
#include "core/sdk_log.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/editor_print_settings.h"
#include "label_editor/services/system_font_service.h"

#include <nlohmann/json.hpp>

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace label_settings_restore {

using Json = nlohmann::ordered_json;

// Returns the slot by reference so that callers can assign to it. It does not own the manager; the
// destructor empties it.
LabelSettingsManager *&sharedSlot() {
  static LabelSettingsManager *slot = nullptr;
  return slot;
}

// Read by the constructor, so a change affects only managers made afterwards.
bool &startsFontLoadFlag() {
  static bool starts = true;
  return starts;
}

// Raised when a load starts and lowered exactly once, either by the finished load or by the
// destructor of a manager that dies first.
int &pendingLoads() {
  static int count = 0;
  return count;
}

// Reads one stored map, noting each present value it has to replace.
class Reader {
 public:
  // Keeps only a reference, so the map must outlive the reader.
  explicit Reader(const Json &map) : _map(map) {}

  // Keys that were present but unusable. A missing key takes its fallback silently and is not
  // listed.
  QStringList noted;

  bool readBool(const char *key, bool fallback) {
    const auto it = _map.find(key);
    if (it == _map.end())
      return fallback;
    if (!it->is_boolean())
      return note(key, "类型不是 bool", *it, fallback ? QStringLiteral("true") : QStringLiteral("false"),
                  fallback);
    return it->get<bool>();
  }

  // The fraction is cut off before the range test: with limits 1 to 100, 100.9 is read as 100,
  // while 0.9 becomes 0 and is replaced. The test must precede the cast, because converting an
  // out-of-range double to int is undefined.
  int readInt(const char *key, double low, double high, int fallback) {
    const auto it = _map.find(key);
    if (it == _map.end())
      return fallback;
    const QString fallbackText = QString::number(fallback);
    if (!it->is_number())
      return note(key, "类型不是 num", *it, fallbackText, fallback);
    const double value = it->get<double>();
    if (!std::isfinite(value))
      return note(key, "非有限值", *it, fallbackText, fallback);
    const double whole = std::trunc(value);
    if (whole < low || whole > high)
      return note(key, "超出允许范围", *it, fallbackText, fallback);
    return int(whole);
  }

  template <class Accept>
  double readDouble(const char *key, Accept accept, double fallback) {
    const auto it = _map.find(key);
    if (it == _map.end())
      return fallback;
    const QString fallbackText = LabelSettingsManager::plainNumberText(fallback);
    if (!it->is_number())
      return note(key, "类型不是 num", *it, fallbackText, fallback);
    const double value = it->get<double>();
    if (!std::isfinite(value))
      return note(key, "非有限值", *it, fallbackText, fallback);
    if (!accept(value))
      return note(key, "超出允许范围", *it, fallbackText, fallback);
    return value;
  }

 private:
  // Records the key, logs the rejected value and hands back the fallback, so each reader can
  // return the result directly. NaN and the infinities are spelled out by hand because dump()
  // would write them as null.
  template <class T>
  T note(const char *key, const char *reason, const Json &value, const QString &fallbackText, T fallback) {
    noted.append(QString::fromLatin1(key));
    QString valueText;
    if (value.is_string())
      valueText = QString::fromStdString(value.get<std::string>());
    else if (value.is_number_float() && std::isnan(value.get<double>()))
      valueText = QStringLiteral("NaN");
    else if (value.is_number_float() && std::isinf(value.get<double>()))
      valueText = value.get<double>() > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    else
      valueText = QString::fromStdString(value.dump());
    Logger::error(QStringLiteral("[LabelSettingsManager.fromJson] labelsetting.") + QString::fromLatin1(key) +
                  QStringLiteral(" 非法（") + QString::fromUtf8(reason) + QStringLiteral("）: ") + valueText +
                  QStringLiteral(" ⇒ 回落默认值 ") + fallbackText);
    return fallback;
  }

  const Json &_map;
};

bool nonNegative(double v) {
  return v >= 0;
}

}  // namespace label_settings_restore

LabelSettingsManager::LabelSettingsManager(QObject *parent)
    : LabelSettingsManager(std::make_unique<SystemFontService>(), parent) {}

// The paper height text shows the label height, as no separate paper height is kept here. The
// column gap text starts empty and is filled by refreshTextFields or by the first accepted column
// count.
LabelSettingsManager::LabelSettingsManager(std::unique_ptr<SystemFontService> systemFonts, QObject *parent)
    : QObject(parent),
      _labelWidthTextController(_formatValue(labelWidth)),
      _labelHeightTextController(_formatValue(labelHeight)),
      _paperWidthTextController(_formatValue(paperWidth)),
      _paperHeightTextController(_formatValue(labelHeight)),
      _paperLeftMarginTextController(_formatValue(paperLeftMargin)),
      _labelRowGapTextController(_formatValue(rowsGaps)),
      _labelColumnGapTextController(QString()),
      _paperCornerRadiusTextController(_formatValue(paperCornerRadius)),
      _printAmountController(QString::number(printAmount)),
      _printCopiesController(QString::number(printCopies)),
      _printDensityController(plainNumberText(printDensity)),
      _printSpeedController(plainNumberText(printSpeed)),
      _offsetTopController(plainNumberText(offsetTop)),
      _offsetLeftController(plainNumberText(offsetLeft)),
      _fontRepository(std::make_unique<FontRepository>()),
      _systemFontService(std::move(systemFonts)) {
  if (label_settings_restore::startsFontLoadFlag())
    startFontLoad();
}

LabelSettingsManager::~LabelSettingsManager() {
  // Another manager may have taken the slot since, and that entry must stay.
  if (label_settings_restore::sharedSlot() == this)
    label_settings_restore::sharedSlot() = nullptr;
  // The detached load will find its guard null and return without lowering the count, so it is
  // done here.
  if (_fontLoadRunning)
    --label_settings_restore::pendingLoads();
}

// Creates a manager only when the slot is empty. If an owned manager held the slot and was
// destroyed, the next call makes a new one.
LabelSettingsManager &LabelSettingsManager::shared() {
  LabelSettingsManager *&slot = label_settings_restore::sharedSlot();
  if (!slot)
    slot = new LabelSettingsManager;  // lives as long as the process
  return *slot;
}

// Puts the new manager in the shared slot in place of any earlier one, which is neither deleted
// nor told. The caller owns the result, and its destruction empties the slot again.
std::unique_ptr<LabelSettingsManager> LabelSettingsManager::owned(QObject *parent) {
  auto manager = std::make_unique<LabelSettingsManager>(parent);
  label_settings_restore::sharedSlot() = manager.get();
  return manager;
}

LabelSettingsManager *LabelSettingsManager::existingShared() {
  return label_settings_restore::sharedSlot();
}

void LabelSettingsManager::setStartsFontLoad(bool starts) {
  label_settings_restore::startsFontLoadFlag() = starts;
}

bool LabelSettingsManager::startsFontLoad() {
  return label_settings_restore::startsFontLoadFlag();
}

// The map keeps insertion order, so the keys come out in the order written here. fromJson reads
// the same names.
nlohmann::ordered_json LabelSettingsManager::toJson() const {
  nlohmann::ordered_json map = nlohmann::ordered_json::object();
  map["isContinuousPaper"] = isContinuousPaper;
  map["labelSeparateType"] = labelSeparateType;
  map["printMode"] = printMode;
  map["numRows"] = numRows;
  map["numCols"] = numCols;
  map["rowsGaps"] = rowsGaps;
  map["colsGaps"] = colsGaps;
  map["paperShape"] = paperShape;
  map["paperCornerRadius"] = paperCornerRadius;
  map["labelWidth"] = labelWidth;
  map["labelHeight"] = labelHeight;
  map["paperWidth"] = paperWidth;
  map["manualPaperSize"] = manualPaperSize;
  map["paperLeftMargin"] = paperLeftMargin;
  map["printDensity"] = printDensity;
  map["printSpeed"] = printSpeed;
  map["printAmount"] = printAmount;
  map["printCopies"] = printCopies;
  map["offsetTop"] = offsetTop;
  map["offsetLeft"] = offsetLeft;
  map["barcodePrintMode"] = barcodePrintMode == BarcodePrintMode::command ? "command" : "image";
  return map;
}

// The laid-out position is used only when the design area size is known as well. Otherwise the
// label is centred: a width of 104 starts 52 mm, scaled by perMm, left of the centre.
QPointF LabelSettingsManager::getLabelPosition() const {
  if (laidOutLabelPosition && laidOutDesignAreaSize)
    return *laidOutLabelPosition;
  return {canvas_units::centre - labelWidth * canvas_units::perMm / 2,
          canvas_units::centre - labelHeight * canvas_units::perMm / 2};
}

// Replaces every setting, so keys missing from the map go back to defaults instead of keeping
// their current value.
void LabelSettingsManager::fromJson(const nlohmann::ordered_json &map) {
  using namespace label_settings_restore;
  constexpr double kMaxInt = std::numeric_limits<int>::max();
  _lastNormalizedSettingKeys.clear();
  static const nlohmann::ordered_json kEmpty = nlohmann::ordered_json::object();
  // Anything but an object is read as an empty map: all settings fall back and no key is noted.
  Reader read(map.is_object() ? map : kEmpty);
  const bool continuous = read.readBool("isContinuousPaper", true);
  const int separateType = read.readInt("labelSeparateType", 0, kMaxInt, 0);
  const int mode = read.readInt("printMode", 0, kMaxInt, 0);
  const int rows = read.readInt("numRows", 1, 100, 1);
  const int cols = read.readInt("numCols", 1, 100, 1);
  const int shape = read.readInt("paperShape", 0, 2, 0);
  const double width = read.readDouble("labelWidth", LabelEditorConfig::isValidLabelSize, 104);
  const double height = read.readDouble("labelHeight", LabelEditorConfig::isValidLabelSize, 75);
  // The fallback gap depends on the height just read and stays under half of it: a height of 75
  // gives 2, a height of 3 would give 1.49. The outer max keeps it from going negative.
  const double rowGap =
      read.readDouble("rowsGaps", nonNegative, std::max(0.0, std::min(2.0, height / 2 - 0.01)));
  const double colGap =
      read.readDouble("colsGaps", nonNegative, std::max(0.0, std::min(3.0, width / 2 - 0.01)));
  const double paper = read.readDouble(
      "paperWidth", [](double v) { return v > 0; }, 108);
  const bool manual = read.readBool("manualPaperSize", false);
  const double margin = read.readDouble("paperLeftMargin", nonNegative, 2);
  const double radius = read.readDouble("paperCornerRadius", nonNegative, 1);
  const auto anyNumber = [](double) { return true; };
  // The reader accepts any finite number here and leaves the limits to the normalizer. A value
  // changed by the normalizer is therefore not listed among the noted keys.
  const double density = EditorPrintSettings::normalizeDarkness(
      read.readDouble("printDensity", anyNumber, EditorPrintSettings::defaultDarkness),
      EditorPrintSettings::defaultDarkness);
  const double speed = EditorPrintSettings::normalizeSpeed(
      read.readDouble("printSpeed", anyNumber, EditorPrintSettings::defaultSpeed),
      EditorPrintSettings::defaultSpeed);
  const int amount = read.readInt("printAmount", 0, kMaxInt, 1);
  const int copies = read.readInt("printCopies", 0, kMaxInt, 1);
  const double top = read.readDouble("offsetTop", anyNumber, 0);
  const double left = read.readDouble("offsetLeft", anyNumber, 0);
  const auto modeIt = map.is_object() ? map.find("barcodePrintMode") : kEmpty.end();
  // The object test must come first: for any other value modeIt belongs to kEmpty, and the JSON
  // library throws when iterators of different containers are compared. A missing or unknown mode
  // means image and is not noted.
  const bool command = map.is_object() && modeIt != map.end() && modeIt->is_string() &&
                       modeIt->get<std::string>() == "command";

  // Assignment starts only after all reads are done, so an exception while reading leaves the
  // setting fields as they were.
  isContinuousPaper = continuous;
  labelSeparateType = separateType;
  printMode = mode;
  numRows = rows;
  numCols = cols;
  paperShape = shape;
  labelWidth = width;
  labelHeight = height;
  rowsGaps = rowGap;
  colsGaps = colGap;
  paperWidth = paper;
  manualPaperSize = manual;
  paperLeftMargin = margin;
  paperCornerRadius = radius;
  printDensity = density;
  printSpeed = speed;
  printAmount = amount;
  printCopies = copies;
  offsetTop = top;
  offsetLeft = left;
  barcodePrintMode = command ? BarcodePrintMode::command : BarcodePrintMode::image;
  _lastNormalizedSettingKeys = read.noted;
  refreshTextFields();
  emit changed();
}

// Uses the same numbers fromJson falls back to for these four fields. Row settings, margins and
// paper width are left alone.
void LabelSettingsManager::resetLabelLayout() {
  labelWidth = 104;
  labelHeight = 75;
  numCols = 1;
  colsGaps = 3;
  refreshTextFields();
  emit changed();
}

// Emits nothing itself. Callers run it before changed(), so listeners find texts that already
// match the fields.
void LabelSettingsManager::refreshTextFields() {
  _labelWidthTextController.setText(_formatValue(labelWidth));
  _labelHeightTextController.setText(_formatValue(labelHeight));
  _paperWidthTextController.setText(_formatValue(paperWidth));
  _paperHeightTextController.setText(_formatValue(labelHeight));
  _paperLeftMarginTextController.setText(_formatValue(paperLeftMargin));
  _labelRowGapTextController.setText(_formatValue(rowsGaps));
  _labelColumnGapTextController.setText(_formatValue(colsGaps));
  _paperCornerRadiusTextController.setText(_formatValue(paperCornerRadius));
  _printAmountController.setText(QString::number(printAmount));
  _printCopiesController.setText(QString::number(printCopies));
  _printDensityController.setText(plainNumberText(printDensity));
  _printSpeedController.setText(plainNumberText(printSpeed));
  _offsetTopController.setText(plainNumberText(offsetTop));
  _offsetLeftController.setText(plainNumberText(offsetLeft));
}

// On refusal the text returns to the stored value and no signal is sent. On success field and text
// are both updated before changed() goes out.
bool LabelSettingsManager::applyChecked(double &field, double value, bool accepted,
                                        ui_widgets::TextModel &text) {
  if (!accepted) {
    text.setText(_formatValue(field));
    return false;
  }
  field = value;
  text.setText(_formatValue(field));
  emit changed();
  return true;
}

bool LabelSettingsManager::updateLabelWidth(double value) {
  return applyChecked(labelWidth, value, LabelEditorConfig::isValidLabelSize(value),
                      _labelWidthTextController);
}

bool LabelSettingsManager::updateLabelHeight(double value) {
  const bool accepted = LabelEditorConfig::isValidLabelSize(value);
  // The height appears in two text fields, and applyChecked handles only one. The other is set
  // first, so both agree by the time changed() is emitted.
  if (accepted)
    _paperHeightTextController.setText(_formatValue(value));
  else
    _paperHeightTextController.setText(_formatValue(labelHeight));
  return applyChecked(labelHeight, value, accepted, _labelHeightTextController);
}

bool LabelSettingsManager::updatePaperWidth(double value) {
  // NaN fails both comparisons and is refused like any value out of range; 0 and 500 themselves
  // are refused too.
  return applyChecked(paperWidth, value, value > 0 && value < 500, _paperWidthTextController);
}

bool LabelSettingsManager::updatePaperLeftMargin(double value) {
  return applyChecked(paperLeftMargin, value, value >= 0 && value < 300, _paperLeftMarginTextController);
}

bool LabelSettingsManager::updatePaperCornerRadius(double value) {
  return applyChecked(paperCornerRadius, value, value >= 0 && value < 50, _paperCornerRadiusTextController);
}

bool LabelSettingsManager::updateRowGap(double value) {
  // The limit follows the current label height: at 75 a gap of 37.4 passes and 37.5 is refused.
  return applyChecked(rowsGaps, value, value >= 0 && value < labelHeight / 2, _labelRowGapTextController);
}

bool LabelSettingsManager::updateColGap(double value) {
  return applyChecked(colsGaps, value, value >= 0 && value < labelWidth / 2, _labelColumnGapTextController);
}

// A step that would leave the valid sizes keeps the old width, but the text is rewritten and
// changed() is sent either way.
void LabelSettingsManager::addLabelWidth(double delta) {
  const double sum = labelWidth + delta;
  if (LabelEditorConfig::isValidLabelSize(sum))
    labelWidth = sum;
  _labelWidthTextController.setText(_formatValue(labelWidth));
  emit changed();
}

void LabelSettingsManager::addLabelHeight(double delta) {
  const double sum = labelHeight + delta;
  if (LabelEditorConfig::isValidLabelSize(sum))
    labelHeight = sum;
  _labelHeightTextController.setText(_formatValue(labelHeight));
  _paperHeightTextController.setText(_formatValue(labelHeight));
  emit changed();
}

// This count also decides how many pages per text validatePrinterClockJob plans.
void LabelSettingsManager::updatePrintAmount(int amount) {
  printAmount = amount;
  _printAmountController.setText(QString::number(printAmount));
  emit changed();
}

void LabelSettingsManager::updatePrintCopies(int copies) {
  printCopies = copies;
  _printCopiesController.setText(QString::number(printCopies));
  emit changed();
}

void LabelSettingsManager::updateOffsetTop(double value) {
  offsetTop = value;
  _offsetTopController.setText(plainNumberText(offsetTop));
  emit changed();
}

void LabelSettingsManager::updateOffsetLeft(double value) {
  offsetLeft = value;
  _offsetLeftController.setText(plainNumberText(offsetLeft));
  emit changed();
}

void LabelSettingsManager::updatePaperShape(int shape) {
  paperShape = shape;
  emit changed();
}

void LabelSettingsManager::updateBarcodePrintMode(BarcodePrintMode mode) {
  barcodePrintMode = mode;
  emit changed();
}

void LabelSettingsManager::updatePrintDensity(double value) {
  // The current density is passed as the second argument, where fromJson passes the default.
  printDensity = EditorPrintSettings::normalizeDarkness(value, printDensity);
  _printDensityController.setText(plainNumberText(printDensity));
  emit changed();
}

void LabelSettingsManager::updatePrintSpeed(double value) {
  printSpeed = EditorPrintSettings::normalizeSpeed(value, printSpeed);
  _printSpeedController.setText(plainNumberText(printSpeed));
  emit changed();
}

void LabelSettingsManager::updateManualPaperSize(bool manual) {
  // Setting the same value again sends no signal.
  if (manual == manualPaperSize)
    return;
  manualPaperSize = manual;
  emit changed();
}

// Text already in the field is kept, even if it differs from the stored gap. An empty field gets
// the plain form, so a gap of 3 appears as 3.0.
void LabelSettingsManager::fillEmptyGapField(ui_widgets::TextModel &text, double gap) {
  if (text.text().isEmpty())
    text.setText(plainNumberText(gap));
}

bool LabelSettingsManager::updateRowNum(int rows) {
  // A count of 0 would be a paper without labels that no print can serve.
  if (rows < 1 || rows > 100)
    return false;
  numRows = rows;
  fillEmptyGapField(_labelRowGapTextController, rowsGaps);
  emit changed();
  return true;
}

// Accepts the same 1 to 100 that fromJson does. A refused count changes nothing and sends no
// signal.
bool LabelSettingsManager::updateColNum(int cols) {
  if (cols < 1 || cols > 100)
    return false;
  numCols = cols;
  fillEmptyGapField(_labelColumnGapTextController, colsGaps);
  emit changed();
  return true;
}

// Looser than the update methods, as it has no upper limit: a row gap of 60 on a label 75 high
// passes here but not in updateRowGap. A refused value leaves even the text untouched. The finite
// test is needed because NaN would slip past the comparisons.
bool LabelSettingsManager::applyLoaded(double &field, double value, bool zeroAllowed,
                                       ui_widgets::TextModel &text) {
  if (!std::isfinite(value) || value < 0 || (value == 0 && !zeroAllowed))
    return false;
  return applyChecked(field, value, true, text);
}

bool LabelSettingsManager::applyLoadedRowGap(double value) {
  return applyLoaded(rowsGaps, value, true, _labelRowGapTextController);
}

bool LabelSettingsManager::applyLoadedColGap(double value) {
  return applyLoaded(colsGaps, value, true, _labelColumnGapTextController);
}

bool LabelSettingsManager::applyLoadedPaperLeftMargin(double value) {
  return applyLoaded(paperLeftMargin, value, true, _paperLeftMarginTextController);
}

bool LabelSettingsManager::applyLoadedPaperCornerRadius(double value) {
  return applyLoaded(paperCornerRadius, value, true, _paperCornerRadiusTextController);
}

bool LabelSettingsManager::applyLoadedPaperWidth(double value) {
  // Zero is refused here, unlike for the gaps, margin and radius, since a paper needs some width.
  return applyLoaded(paperWidth, value, false, _paperWidthTextController);
}

QString LabelSettingsManager::_formatValue(double value) {
  return WidgetSpecificController::formatValue(value);
}

QString LabelSettingsManager::plainNumberText(double value) {
  // The shortest text that reads back as the same number, with ".0" on whole numbers.
  return QString::fromStdString(nlohmann::json(value).dump());
}

// Leaves out the families listed as added and keeps the repository's order for the rest.
QStringList LabelSettingsManager::serializableFonts() const {
  QStringList fonts;
  for (const QString &family : _fontRepository->fontFamilies)
    if (!_fontRepository->addedFontFamilies.contains(family))
      fonts.append(family);
  return fonts;
}

int LabelSettingsManager::pendingFontLoadCount() {
  return label_settings_restore::pendingLoads();
}

namespace label_settings_fonts {

// Lets no exception out, so the bookkeeping that follows it in startFontLoad runs after a failed
// load as well.
QCoro::Task<> runFontLoad(QPointer<LabelSettingsManager> manager) {
  try {
    auto load = manager->loadUserAndSystemFonts();
    co_await std::move(load);
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("[LabelSettingsManager] 字体加载链意外失败"), QString::fromUtf8(e.what()));
  } catch (...) {
    sdk_func::error(QStringLiteral("[LabelSettingsManager] 字体加载链意外失败"));
  }
}

}  // namespace label_settings_fonts

void LabelSettingsManager::startFontLoad() {
  // A manager loads its fonts at most once through this method. A failed load also ends as ready
  // and is not repeated.
  if (_fontLoadRunning || _fontsReady)
    return;
  _fontLoadRunning = true;
  ++label_settings_restore::pendingLoads();
  // The task runs on its own; it holds the manager through a guard only.
  QPointer<LabelSettingsManager> self(this);
  // The guard is passed as a parameter because parameters are copied into the coroutine frame. A
  // capture would live in the temporary lambda, which is gone after this statement while the
  // coroutine may still be waiting.
  [](QPointer<LabelSettingsManager> manager) -> QCoro::Task<> {
    auto load = label_settings_fonts::runFontLoad(manager);
    co_await std::move(load);
    // With the manager gone, its destructor has already lowered the count; lowering it again would
    // count one load twice.
    if (!manager)
      co_return;
    manager->_fontLoadRunning = false;
    --label_settings_restore::pendingLoads();
    manager->_fontsReady = true;
  }(self);
}

// Runs in the order preloaded, user, system. Each later stage has its own handler, so a standard
// exception from user fonts does not keep system fonts from loading.
QCoro::Task<> LabelSettingsManager::loadUserAndSystemFonts() {
  QPointer<LabelSettingsManager> self(this);
  FontRepository *repository = _fontRepository.get();
  repository->initializePreloadedFonts();
  try {
    auto userFonts = repository->loadUserFontsFromAppSupport();
    co_await std::move(userFonts);
  } catch (const std::exception &e) {
    if (self)
      sdk_func::error(
          QStringLiteral(
              "[LabelSettingsManager.loadUserAndSystemFonts] 用户字体目录加载失败，降级为仅内置 + 系统字体"),
          QString::fromUtf8(e.what()));
  }
  // The repository belongs to the manager, so the raw pointer may be used only while the guard
  // still holds.
  if (!self)
    co_return;
  try {
    auto systemFonts = _loadSystemFonts();
    co_await std::move(systemFonts);
  } catch (const std::exception &e) {
    if (self)
      sdk_func::error(QStringLiteral("[LabelSettingsManager.loadUserAndSystemFonts] "
                                     "系统字体枚举失败，字体下拉仅剩内置 + 用户导入字体"),
                      QString::fromUtf8(e.what()));
  }
  if (!self)
    co_return;
  const QStringList &families = repository->fontFamilies;
  sdk_func::info(QStringLiteral("loadAllFonts [") + families.join(QStringLiteral(", ")) +
                 QStringLiteral("] length is ") + QString::number(families.size()));
  // Sent once, after both stages. In a load begun by startFontLoad, _fontsReady is still false at
  // this moment.
  emit fontsChanged();
}

// Logs a failed listing and then completes normally, so the calling load goes on with the fonts it
// already has.
QCoro::Task<> LabelSettingsManager::_loadSystemFonts() {
  QPointer<LabelSettingsManager> self(this);
  try {
    auto listing = _systemFontService->getSystemFontFamilyNames();
    const QStringList names = co_await std::move(listing);
    if (!self)
      co_return;
    _fontRepository->addSystemFontFamilies(names);
  } catch (const std::exception &e) {
    Logger::error(QStringLiteral("[LabelSettingsManager._loadSystemFonts] 系统字体枚举失败: ") +
                  QString::fromUtf8(e.what()));
  }
}

// Announces the fonts on success and on failure, even when none were added, and passes the error
// on to the caller. The signal is skipped if the manager died during the import.
QCoro::Task<int> LabelSettingsManager::loadUserFont(QList<PickedFontFile> files) {
  QPointer<LabelSettingsManager> self(this);
  auto import = _fontRepository->importUserFonts(std::move(files));
  int added = 0;
  try {
    added = co_await std::move(import);
  } catch (...) {
    // What was imported before the failure stays listed; the lists show it.
    if (self)
      emit fontsChanged();
    throw;
  }
  if (self)
    emit fontsChanged();
  co_return added;
}

void LabelSettingsDialogViewModel::onColumnCountChanged(int columns) {
  // The result is not needed: after a refused count the width is worked out again from the count
  // still in force.
  _settings.updateColNum(columns);
  recomputePaperWidth();
}

void LabelSettingsDialogViewModel::onManualPaperSizeChanged(bool manual) {
  _settings.updateManualPaperSize(manual);
  // Turning manual mode on keeps the present width; turning it off replaces that width with the
  // computed one.
  if (!manual)
    recomputePaperWidth();
}

// Two margins, all columns and the gaps between them: margin 2, three labels of 104 and gaps of 3
// give 4 + 312 + 6 = 322. Five such columns give 536, which updatePaperWidth refuses, so the old
// width stays. False means manual mode or a refused width.
bool LabelSettingsDialogViewModel::recomputePaperWidth() {
  if (_settings.manualPaperSize)
    return false;
  const int n = _settings.numCols;
  return _settings.updatePaperWidth(2 * _settings.paperLeftMargin + n * _settings.labelWidth +
                                    (n - 1) * _settings.colsGaps);
}

namespace {
std::optional<double> labelConfigNumber(const QString &text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value))
    return std::nullopt;
  return value;
}
}  // namespace

// Both limits are included and fractions are kept: 12.5 stays 12.5, while 0.5 and 501 give no
// value.
std::optional<double> LabelEditorConfig::parseFontSize(const QString &text) {
  const std::optional<double> value = labelConfigNumber(text);
  if (!value || *value < 1 || *value > 500)
    return std::nullopt;
  return value;
}

// Rounds halves away from zero without applying the limits of parseFontSize: 12.5 shows as 13 and
// 600 stays 600. Text that is not a number shows as 1.
QString LabelEditorConfig::fontSizeDisplayText(const QString &text) {
  const std::optional<double> value = labelConfigNumber(text);
  if (!value)
    return QStringLiteral("1");
  return QString::number(qint64(std::round(*value)));
}
