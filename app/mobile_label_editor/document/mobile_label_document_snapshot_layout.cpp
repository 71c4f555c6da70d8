/*
 * Builds the layout snapshot from the label format, the print settings and the barcode DPI, and
 * applies such a map back to the live document through its setters. Each size or count goes
 * through a reader that gives nothing for a missing or wrong-kind value, and the setter is then
 * skipped, so the document keeps what it had. Print settings go last, in one call that fills
 * missing keys with defaults instead. The applying flag is up for the whole run.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/drafts/mobile_label_name_policy.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/setup/mobile_label_layout_snapshot.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>

// The layout snapshot: the draft store keeps it and the label setup page edits it.

namespace {
using Json = nlohmann::ordered_json;

// The result is a reference, so a miss needs an object that outlives the call: the static null.
// Callers then test the kind once and need no separate check for an absent key.
const Json &specValueAt(const Json &map, const char *key) {
  static const Json kMissing;
  if (!map.is_object()) {
    return kMissing;
  }
  const auto found = map.find(key);
  return found == map.end() ? kMissing : *found;
}

// Tolerant readers: a number (integer or real) or nothing; any other kind is missing.
// A number that is no finite value is missing as well, so no size becomes NaN.
std::optional<double> specDouble(const Json &map, const char *key) {
  const Json &value = specValueAt(map, key);
  if (!value.is_number()) {
    return std::nullopt;
  }
  const double number = value.get<double>();
  return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

// Truncated, and clamped to the field's range rather than wrapped.
std::optional<int> specInt(const Json &map, const char *key) {
  const Json &value = specValueAt(map, key);
  // Unsigned is tested first because the JSON library also reports unsigned values as integers,
  // and one above the int64 range would turn negative there. 3000000000 gives the largest int.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    return number > std::uint64_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                   : int(number);
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number > std::numeric_limits<int>::max()) {
      return std::numeric_limits<int>::max();
    }
    return number < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min() : int(number);
  }
  const std::optional<double> number = specDouble(map, key);
  if (!number) {
    return std::nullopt;
  }
  // Reals lose their fraction toward zero, 3.9 to 3 and -3.9 to -3, and the range is checked
  // before the cast, which is undefined outside it.
  const double truncated = std::trunc(*number);
  if (truncated >= double(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  return truncated <= double(std::numeric_limits<int>::min()) ? std::numeric_limits<int>::min()
                                                              : int(truncated);
}
}  // namespace

Json MobileLabelDocument::createSpecSnapshot() const {
  return mobileLabelLayoutSnapshot(_labelFormat, _printSettings, _editor.codes().getPrinterDpiForBarcode());
}

void MobileLabelDocument::applySpecSnapshot(const Json &map) {
  // While this is set, pushUndoState and recordUndoState leave the unsaved-changes mark alone.
  _isApplyingState = true;
  try {
    setLabelName(MobileLabelNamePolicy::normalize(specValueAt(map, "labelName")));
    if (const auto width = specDouble(map, "labelWidth")) {
      setLabelWidth(*width);
    }
    if (const auto height = specDouble(map, "labelHeight")) {
      setLabelHeight(*height);
    }
    if (const auto shape = specInt(map, "labelShape")) {
      setLabelShape(*shape);
    }
    // A radius below 0 or from 50 up is ignored, not clamped: 50 leaves the current radius.
    if (const auto radius = specDouble(map, "labelCornerRadius"); radius && *radius >= 0 && *radius < 50) {
      setLabelCornerRadius(*radius);
    }
    // numCols counts only when labelColumns holds no number.
    if (auto columns =
            specInt(map, "labelColumns") ? specInt(map, "labelColumns") : specInt(map, "numCols")) {
      setNumCols(*columns);
    }
    if (const auto rows = specInt(map, "numRows")) {
      setNumRows(*rows);
    }
    if (auto gap = specDouble(map, "labelGap") ? specDouble(map, "labelGap") : specDouble(map, "colsGaps")) {
      setColsGaps(*gap);
    }
    if (const auto gap = specDouble(map, "rowsGaps")) {
      setRowsGaps(*gap);
    }
    if (const auto width = specDouble(map, "paperWidth")) {
      setPaperWidth(*width);
    }
    if (const auto margin = specDouble(map, "paperLeftMargin")) {
      setPaperLeftMargin(*margin);
    }
    if (const Json &continuous = specValueAt(map, "isContinuousPaper"); continuous.is_boolean()) {
      setIsContinuousPaper(continuous.get<bool>());
    }
    // An empty map stands for a map without print keys.
    applyPrintSettingsFromMap(map.is_object() ? map : Json::object(), /*useDefaultsWhenMissing=*/true,
                              /*resetMissingSeparateType=*/false);
  } catch (...) {
    // Setters that ran before the exception stay applied; only the flag is taken down before it
    // goes on to the caller.
    _isApplyingState = false;
    throw;
  }
  _isApplyingState = false;
}
