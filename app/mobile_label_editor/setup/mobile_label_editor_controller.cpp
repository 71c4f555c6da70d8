/*
 * Loads the label setup page's values, hands them out and notes when they differ from what was
 * loaded. onInit takes the printer's dpi, then the stored draft spec, then starts the load of the
 * recent sizes and the watcher that turns later field changes into the unsaved mark. Values reach
 * the fields through setters and assign methods that signal when the value differs. While
 * _isApplyingSnapshot is raised the watcher ignores those signals, so filling the page from a
 * draft does not count as an edit.
 */
#include "mobile_label_editor/setup/mobile_label_editor_controller.h"
#include "mobile_label_editor/setup/mobile_label_layout_snapshot.h"

#include "core/exception_text.h"

#include "core/logger.h"
#include "i18n/app_localization.h"
#include "label_editor/models/editor_print_settings.h"
#include "link/globals.h"
#include "mobile/phone_notices.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/drafts/mobile_label_name_policy.h"
#include "mobile_label_editor/mobile_json_read.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor/setup/mobile_multi_column_limits.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>

namespace {

// Keeps the flag set until the end of the scope, also when a failure leaves it.
class ApplyingScope {
 public:
  // The old value is read before the flag is raised and put back at the end, so a scope opened
  // inside another leaves the flag true for the outer one. Copying is deleted because a second
  // destructor would write the old value again at another time.
  explicit ApplyingScope(bool &flag) : _flag(flag), _before(flag) { _flag = true; }
  ~ApplyingScope() { _flag = _before; }
  ApplyingScope(const ApplyingScope &) = delete;
  ApplyingScope &operator=(const ApplyingScope &) = delete;

 private:
  bool &_flag;
  bool _before;
};

// A missing key and a JSON null both give nullptr. The pointer leads into the map, so it may be
// used only while the map lives and is not changed.
const nlohmann::ordered_json *setupValueAt(const nlohmann::ordered_json &map, const char *key) {
  const auto found = map.find(key);
  if (found == map.end() || found->is_null()) {
    return nullptr;
  }
  return &*found;
}

// The first of the keys that holds a value.
const nlohmann::ordered_json *setupValueAtEither(const nlohmann::ordered_json &map, const char *key,
                                                 const char *fallbackKey) {
  const nlohmann::ordered_json *value = setupValueAt(map, key);
  return value ? value : setupValueAt(map, fallbackKey);
}

// Sets a field and notifies its observers when the value changes.
template <typename T>
void assignSetupField(MobileLabelEditorController *controller, T &field, T value,
                      void (MobileLabelEditorController::*changed)()) {
  // The field is written before the signal goes out, so an observer that reads the property back
  // gets the new value. An equal value sends nothing and so cannot set the unsaved mark.
  if (value != field) {
    field = value;
    (controller->*changed)();
  }
}

}  // namespace

// ---- presets ----

nlohmann::ordered_json MobileLabelSizePreset::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["width"] = width;
  json["height"] = height;
  return json;
}

// Exactly 2 passes and 1.9 does not. The finite check is what turns infinity away, since that
// would pass the comparison with 2.
bool MobileLabelSizePreset::isUsable() const {
  return std::isfinite(width) && std::isfinite(height) && width >= 2 && height >= 2;
}

std::optional<MobileLabelSizePreset> MobileLabelSizePreset::fromJson(const nlohmann::ordered_json &value) {
  if (!value.is_object()) {
    return std::nullopt;
  }
  const auto *width = setupValueAt(value, "width");
  const auto *height = setupValueAt(value, "height");
  // A value that is no number fails the whole list.
  const double w = mobile_json_read::strictNumberValue(width, "width", 0);
  // Both sides are read before either is checked for absence, so a height of the wrong type throws
  // even when the width is missing.
  const double h = mobile_json_read::strictNumberValue(height, "height", 0);
  const MobileLabelSizePreset preset{w, h};
  if (!width || !height || !preset.isUsable()) {
    return std::nullopt;
  }
  return preset;
}

// ---- life ----

MobileLabelEditorController::MobileLabelEditorController(QObject *parent) : QObject(parent) {}

// Repeats the steps of onClose for a controller destroyed without it. Running them twice does no
// harm, because the first stop empties the connection list.
MobileLabelEditorController::~MobileLabelEditorController() {
  _closed = true;
  _stopChangeWatcher();
}

// The order matters: the dpi from the globals comes first so that a spec with its own dpi can
// replace it, and the watcher comes last so that this first filling is not taken for an edit.
void MobileLabelEditorController::onInit() {
  _closed = false;
  _initializeFromGlobals();
  const InMemoryLabelDraftStore::Snapshot spec = InMemoryLabelDraftStore::instance().specSnapshot();
  // Set before the recent sizes are loaded, because that load reads it to decide whether the
  // newest size may replace the label's. It stays true when the spec below cannot be applied, so a
  // damaged draft does not take on a recent size either.
  _hasSavedSpec = spec != nullptr;
  if (spec) {
    // A draft file edited or damaged on disk must not end the page that is being built.
    try {
      applySpecSnapshot(*spec);
    } catch (...) {
      Logger::error(QStringLiteral("[MobileLabelEditor] label spec could not be applied"),
                    core::exceptionText(std::current_exception()));
    }
    // Reached after a failed apply too, so a page filled in part also starts without the unsaved
    // mark.
    setHasUnsavedChanges(false);
  } else if (const LabelDraftRecord *draft = InMemoryLabelDraftStore::instance().currentDraft()) {
    // A draft whose file could not be read keeps the name its index gave it: a Save
    // writes the name shown.
    setLabelName(draft->name);
  }
  loadRecentLabelSizes();  // not awaited
  _startChangeWatcher();
}

// Raising _closed makes a recent-sizes load that resumes later return before it touches any field.
void MobileLabelEditorController::onClose() {
  _closed = true;
  _stopChangeWatcher();
}

void MobileLabelEditorController::_initializeFromGlobals() {
  if (!globals::isConnected) {
    return;
  }
  bool whole = false;
  // Text that is no whole number gives the default: " 300 " becomes 300, while "203.2" or an empty
  // text becomes 203. Without a connection this line is not reached and the dpi stays as it was.
  const int dpi = globals::label.dpi.trimmed().toInt(&whole);
  assignDpi(whole ? dpi : kDefaultDpi);
}

void MobileLabelEditorController::_startChangeWatcher() {
  // Dropping the old connections first keeps a second onInit from connecting each signal twice.
  _stopChangeWatcher();
  using C = MobileLabelEditorController;
  // dpiChanged is left out, so a different printer resolution does not mark the label as changed.
  for (void (C::*changed)() :
       {&C::labelNameChanged, &C::labelWidthChanged, &C::labelHeightChanged, &C::labelGapChanged,
        &C::labelColumnsChanged, &C::numRowsChanged, &C::rowsGapsChanged, &C::paperWidthChanged,
        &C::paperLeftMarginChanged, &C::labelShapeChanged, &C::labelCornerRadiusChanged,
        &C::isContinuousPaperChanged, &C::printCopiesChanged, &C::printSpeedChanged,
        &C::printDensityChanged}) {
    // With Qt's default connection type and an emit on the object's own thread, the handler runs
    // inside the assignment. The check of _isApplyingSnapshot depends on that: a queued call would
    // arrive after the flag was lowered again.
    _changeWatcher.append(connect(this, changed, this, &C::_onWatchedFieldChanged));
  }
}

void MobileLabelEditorController::_stopChangeWatcher() {
  for (const QMetaObject::Connection &connection : std::as_const(_changeWatcher)) {
    disconnect(connection);
  }
  _changeWatcher.clear();
}

void MobileLabelEditorController::_onWatchedFieldChanged() {
  if (!_isApplyingSnapshot) {
    setHasUnsavedChanges(true);
  }
}

// ---- snapshots ----

nlohmann::ordered_json MobileLabelEditorController::createSpecSnapshot() const {
  return mobileLabelLayoutSnapshot(_labelFormat, _printSettings, _dpi);
}

// Works field by field and passes the current value as the fallback, so a key the snapshot lacks
// leaves its field alone. The signals still go out, so the page follows; just the unsaved mark is
// held back.
void MobileLabelEditorController::applySpecSnapshot(const nlohmann::ordered_json &snapshot) {
  using namespace mobile_json_read;
  ApplyingScope applying(_isApplyingSnapshot);
  if (!snapshot.is_object()) {
    // Thrown before the first assignment, so a snapshot that is no object changes nothing.
    throw MobileJsonTypeError("label spec is not a map");
  }
  if (const auto *name = setupValueAt(snapshot, "labelName")) {
    setLabelName(MobileLabelNamePolicy::normalize(*name));
  }
  assignLabelWidth(strictNumber(snapshot, "labelWidth", _labelFormat.labelWidth));
  assignLabelHeight(strictNumber(snapshot, "labelHeight", _labelFormat.labelHeight));
  // Two key names are accepted for the gap, and likewise for the columns below. The first one wins
  // unless it is missing or null: a null "labelGap" with "colsGaps" 3 gives 3.
  assignLabelGap(strictNumberValue(setupValueAtEither(snapshot, "labelGap", "colsGaps"), "labelGap",
                                   _labelFormat.colsGaps));
  assignLabelColumns(strictIntValue(setupValueAtEither(snapshot, "labelColumns", "numCols"), "labelColumns",
                                    _labelFormat.numCols));
  assignNumRows(strictInt(snapshot, "numRows", _labelFormat.numRows));
  assignRowsGaps(strictNumber(snapshot, "rowsGaps", _labelFormat.rowsGaps));
  assignPaperWidth(strictNumber(snapshot, "paperWidth", _labelFormat.paperWidth));
  assignPaperLeftMargin(strictNumber(snapshot, "paperLeftMargin", _labelFormat.paperLeftMargin));
  setLabelShape(strictInt(snapshot, "labelShape", _labelFormat.labelShape));
  // Read more leniently than its neighbours: a radius that is no number or lies outside 0 to below
  // 50 is skipped without a throw, and the current one stays. 49.9 is taken, 50 is not.
  if (const auto *radius = setupValueAt(snapshot, "labelCornerRadius"); radius && radius->is_number()) {
    const double r = radius->get<double>();
    if (r >= 0 && r < 50) {
      assignLabelCornerRadius(r);
    }
  }
  setIsContinuousPaper(strictBool(snapshot, "isContinuousPaper", _labelFormat.isContinuousPaper));
  assignPrintCopies(strictInt(snapshot, "printCopies", _printSettings.printCopies));
  // Speed and density of the wrong type reach the normalizers as "no number" instead of ending the
  // whole apply with an exception.
  const auto numberOrNone = [](const nlohmann::ordered_json &value) -> std::optional<double> {
    return value.is_number() ? std::optional<double>(value.get<double>()) : std::nullopt;
  };
  if (const auto *speed = setupValueAt(snapshot, "printSpeed")) {
    assignPrintSpeed(EditorPrintSettings::normalizeSpeed(numberOrNone(*speed)));
  }
  if (const auto *darkness = setupValueAt(snapshot, "printDensity")) {
    assignPrintDensity(EditorPrintSettings::normalizeDarkness(numberOrNone(*darkness)));
  }
  // Comes last, so a throw further up leaves the dpi that was set before.
  assignDpi(strictInt(snapshot, "dpi", _dpi));
}

// Does not raise _isApplyingSnapshot, so with the watcher running any field that differs sets the
// unsaved mark. A caller that wants the opened document to count as unchanged has to clear the
// mark afterwards. The dpi is not touched.
void MobileLabelEditorController::applyDocumentValues(const MobileLabelFormat &format,
                                                      const MobilePrintSettings &print) {
  assignLabelWidth(format.labelWidth);
  assignLabelHeight(format.labelHeight);
  setLabelShape(format.labelShape);
  assignLabelCornerRadius(format.labelCornerRadius);
  assignLabelColumns(format.numCols);
  assignNumRows(format.numRows);
  assignLabelGap(format.colsGaps);
  assignRowsGaps(format.rowsGaps);
  assignPaperWidth(format.paperWidth);
  assignPaperLeftMargin(format.paperLeftMargin);
  setIsContinuousPaper(format.isContinuousPaper);
  assignPrintCopies(print.printCopies);
  assignPrintSpeed(print.printSpeed);
  assignPrintDensity(print.printDensity);
  setLabelName(format.labelName);
}

// ---- fields the page sets as they are ----

void MobileLabelEditorController::setLabelName(const QString &name) {
  if (name != _labelFormat.labelName) {
    _labelFormat.labelName = name;
    emit labelNameChanged();
  }
}

void MobileLabelEditorController::setLabelShape(int shape) {
  if (shape != _labelFormat.labelShape) {
    _labelFormat.labelShape = shape;
    emit labelShapeChanged();
  }
}

void MobileLabelEditorController::setIsContinuousPaper(bool continuous) {
  if (continuous != _labelFormat.isContinuousPaper) {
    _labelFormat.isContinuousPaper = continuous;
    emit isContinuousPaperChanged();
  }
}

// Its signal is not among the watched ones, so changing the mark does not lead back into the
// watcher.
void MobileLabelEditorController::setHasUnsavedChanges(bool changed) {
  if (changed != _hasUnsavedChanges) {
    _hasUnsavedChanges = changed;
    emit hasUnsavedChangesChanged();
  }
}

// The assign methods from here on store a value without checking it. Limits belong to the public
// setters, which call these once the value is settled; snapshots and documents come here directly.
void MobileLabelEditorController::assignLabelWidth(double value) {
  assignSetupField(this, _labelFormat.labelWidth, value, &MobileLabelEditorController::labelWidthChanged);
}

void MobileLabelEditorController::assignLabelHeight(double value) {
  assignSetupField(this, _labelFormat.labelHeight, value, &MobileLabelEditorController::labelHeightChanged);
}

// The property is called labelGap, but the value lives in colsGaps; labelColumns lives in numCols
// in the same way.
void MobileLabelEditorController::assignLabelGap(double value) {
  assignSetupField(this, _labelFormat.colsGaps, value, &MobileLabelEditorController::labelGapChanged);
}

void MobileLabelEditorController::assignLabelColumns(int value) {
  assignSetupField(this, _labelFormat.numCols, value, &MobileLabelEditorController::labelColumnsChanged);
}

// No public setter leads here: the row count comes from a snapshot or a document, as do the three
// print settings below.
void MobileLabelEditorController::assignNumRows(int value) {
  assignSetupField(this, _labelFormat.numRows, value, &MobileLabelEditorController::numRowsChanged);
}

void MobileLabelEditorController::assignRowsGaps(double value) {
  assignSetupField(this, _labelFormat.rowsGaps, value, &MobileLabelEditorController::rowsGapsChanged);
}

void MobileLabelEditorController::assignPaperWidth(double value) {
  assignSetupField(this, _labelFormat.paperWidth, value, &MobileLabelEditorController::paperWidthChanged);
}

void MobileLabelEditorController::assignPaperLeftMargin(double value) {
  assignSetupField(this, _labelFormat.paperLeftMargin, value,
                   &MobileLabelEditorController::paperLeftMarginChanged);
}

void MobileLabelEditorController::assignLabelCornerRadius(double value) {
  assignSetupField(this, _labelFormat.labelCornerRadius, value,
                   &MobileLabelEditorController::labelCornerRadiusChanged);
}

void MobileLabelEditorController::assignPrintCopies(int value) {
  assignSetupField(this, _printSettings.printCopies, value, &MobileLabelEditorController::printCopiesChanged);
}

void MobileLabelEditorController::assignPrintSpeed(double value) {
  assignSetupField(this, _printSettings.printSpeed, value, &MobileLabelEditorController::printSpeedChanged);
}

void MobileLabelEditorController::assignPrintDensity(double value) {
  assignSetupField(this, _printSettings.printDensity, value,
                   &MobileLabelEditorController::printDensityChanged);
}

void MobileLabelEditorController::assignDpi(int value) {
  assignSetupField(this, _dpi, value, &MobileLabelEditorController::dpiChanged);
}
