/*
 * Loads a content snapshot into the live document and the editor's code data. applyContentSnapshot
 * sets the barcode DPI, raises _isApplyingState, then reads the Excel cache, label fields, print
 * settings, text layer, shared linkers, shapes and RFID content in that order, and lowers the flag
 * on success and failure alike. Shared linkers have to come before the linkers that refer to them,
 * and the migrations depend on the version read near the start. Document fields go through the
 * ordinary setters. applyPrintSettingsFromMap turns JSON into optional values and leaves the range
 * rules to updatePrintSettings.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/drafts/mobile_label_name_policy.h"
#include "mobile_label_editor/mobile_json_read.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/snapshot/mobile_snapshot_shape_reader.h"

#include "label_editor/services/globals_printer_profile.h"

#include <nlohmann/json.hpp>

#include <cmath>

// The content snapshot reader: rebuilds the label from a map of any version. Tolerant
// keys fall back, strict keys end the whole apply with an error; what was read before
// the failing key stays, the shape list is installed only when all of it was read.

namespace {
using Json = nlohmann::ordered_json;
using Controller = MobileLabelContentEditorController;
using mobile_snapshot_read::valueAt;

// A tolerant double whose key has no bound: a text "NaN" or "Infinity" is a corrupt
// value, not a size, so the current value stays.
double keptFiniteDouble(const Json &map, const char *key, double current) {
  const double value = MobileLabelDocument::znteDouble(valueAt(map, key), current);
  return std::isfinite(value) ? value : current;
}

int keptInt(const Json &map, const char *key, int current) {
  return MobileLabelDocument::znteInt(valueAt(map, key), current);
}

bool keptBool(const Json &map, const char *key, bool current) {
  return MobileLabelDocument::znteBool(valueAt(map, key), current);
}

// Gives a value only for a JSON string; null or a number gives nullopt, and the caller leaves its
// field alone. An empty string counts as a value.
std::optional<QString> keptText(const Json &map, const char *key) {
  const Json &value = valueAt(map, key);
  if (!value.is_string()) {
    return std::nullopt;
  }
  return QString::fromStdString(value.get<std::string>());
}

// The schema version: a number truncated, anything else 1.
int snapshotVersionOf(const Json &map) {
  const Json &value = valueAt(map, "snapshotSchemaVersion");
  // Content without a version counts as 1 and so goes through the steps for old content; 2.9
  // counts as 2.
  return value.is_number() ? MobileLabelDocument::znteInt(value, 1) : 1;
}

MobileRfidDataRow rfidRowFromSnapshot(const Json &row) {
  // A row that is not a map is an error, not a skipped entry: a 5 in its place throws and ends the
  // load.
  if (!row.is_object()) {
    throw MobileJsonTypeError(std::string("an RFID data row holds ") + row.type_name() + ", not a map");
  }
  MobileRfidDataRow result;
  const auto textOf = [&](const char *key, QString &field) {
    const Json &value = valueAt(row, key);
    // A null value leaves the field as a new row has it.
    if (!value.is_null()) {
      field = mobile_snapshot_read::textForm(value);
    }
  };
  textOf("memoryBank", result.memoryBank);
  textOf("data", result.data);
  textOf("dataFormat", result.dataFormat);
  textOf("startBlock", result.startBlock);
  return result;
}

// Flags are collected in a local triple that starts all false and replaces choice only at the end.
// [true] gives true, false, false; a fourth flag is ignored but must still be a bool, or the read
// throws. Anything but an array leaves choice as it was.
void readRfidOptionChoice(const Json &map, const char *key, MobileRfidOptionChoice &choice) {
  const Json &value = valueAt(map, key);
  if (!value.is_array()) {
    return;
  }
  MobileRfidOptionChoice read = {false, false, false};
  size_t index = 0;
  for (const auto &element : value) {
    if (!element.is_boolean()) {
      throw MobileJsonTypeError(std::string("\"") + key + "\" holds a " + element.type_name() +
                                ", not a bool");
    }
    if (index < read.size()) {
      read[index] = element.get<bool>();
    }
    ++index;
  }
  choice = read;
}

void readKeptStrictText(const Json &map, const char *key, QString &field) {
  // The null test comes first so that only a present value meets the strict reader; a missing
  // password keeps the one held.
  if (!valueAt(map, key).is_null()) {
    field = mobile_json_read::strictText(map, key);
  }
}
}  // namespace

// The second parameter matters only for density and speed: with false a missing one keeps the
// current value, with true it takes the default of 10 or 4.
void MobileLabelDocument::applyContentSnapshot(const Json &snapshot, bool printSettingsMissingAsDefault) {
  const std::optional<int> dpiIndex =
      GlobalsPrinterProfile::normalizeDpiIndex(valueAt(snapshot, "sourceTphDpi"));
  static constexpr int kDpis[] = {203, 300, 600};
  // An index of 1 selects 300; without a usable index the value of getPrinterDpiForBarcode is
  // taken. It is set before the shapes are read because the barcode width step further down is
  // given this DPI.
  _editor.codes().setBarcodeGeometryDpi(dpiIndex ? kDpis[*dpiIndex]
                                                 : _editor.codes().getPrinterDpiForBarcode());

  _isApplyingState = true;
  int version = 1;
  try {
    MobileExcelCache::injectFromDesktopJson(valueAt(snapshot, "excelDataCache"));
    version = snapshotVersionOf(snapshot);

    const Json &name = valueAt(snapshot, "labelName");
    // A missing name is replaced by the current one, which then passes through the same
    // normalizing as a name from the snapshot.
    setLabelName(
        MobileLabelNamePolicy::normalize(name.is_null() ? Json(_labelFormat.labelName.toStdString()) : name));
    setLabelWidth(keptFiniteDouble(snapshot, "labelWidth", _labelFormat.labelWidth));
    setLabelHeight(keptFiniteDouble(snapshot, "labelHeight", _labelFormat.labelHeight));
    setLabelShape(keptInt(snapshot, "labelShape", _labelFormat.labelShape));
    const Json &radius = valueAt(snapshot, "labelCornerRadius");
    // A radius below 0 is ignored and the current one stays; 0 itself is accepted.
    if (radius.is_number() && radius.get<double>() >= 0) {
      setLabelCornerRadius(radius.get<double>());
    }
    setPrintDirection(keptInt(snapshot, "printDirection", _labelFormat.printDirection));
    setNumCols(keptInt(snapshot, "numCols", _labelFormat.numCols));
    setNumRows(keptInt(snapshot, "numRows", _labelFormat.numRows));
    setColsGaps(keptFiniteDouble(snapshot, "colsGaps", _labelFormat.colsGaps));
    setRowsGaps(keptFiniteDouble(snapshot, "rowsGaps", _labelFormat.rowsGaps));
    setPaperWidth(keptFiniteDouble(snapshot, "paperWidth", _labelFormat.paperWidth));
    setPaperLeftMargin(keptFiniteDouble(snapshot, "paperLeftMargin", _labelFormat.paperLeftMargin));
    setIsContinuousPaper(keptBool(snapshot, "isContinuousPaper", _labelFormat.isContinuousPaper));

    // A snapshot without a separate type resets it to 1, whatever the document held before.
    applyPrintSettingsFromMap(snapshot, printSettingsMissingAsDefault, /*resetMissingSeparateType=*/true);

    setHasTextWidget(keptBool(snapshot, "hasTextWidget", _textLayer.hasTextWidget));
    setTextLayerIndex(keptInt(snapshot, "textLayerIndex", _textLayer.textLayerIndex));
    if (const auto text = keptText(snapshot, "textContent")) {
      setTextContent(*text);
    }
    if (const auto family = keptText(snapshot, "textFontFamily")) {
      setTextFontFamily(*family);
    }
    setTextFontSize(keptFiniteDouble(snapshot, "textFontSize", _textLayer.textFontSize));
    const Json &align = valueAt(snapshot, "textAlign");
    // Only an integer from 0 to 5 is cast to the enum. 6 and -1 leave the alignment alone, and so
    // does 2.0, which JSON holds as a float.
    if (align.is_number_integer() && align.get<std::int64_t>() >= 0 && align.get<std::int64_t>() <= 5) {
      setTextAlign(static_cast<MobileTextAlign>(align.get<int>()));
    }
    setIsTextBold(keptBool(snapshot, "isTextBold", _textLayer.isTextBold));
    setIsTextItalic(keptBool(snapshot, "isTextItalic", _textLayer.isTextItalic));
    setIsTextUnderline(keptBool(snapshot, "isTextUnderline", _textLayer.isTextUnderline));
    setIsTextOverline(keptBool(snapshot, "isTextOverline", _textLayer.isTextOverline));
    setIsTextStrikethrough(keptBool(snapshot, "isTextStrikethrough", _textLayer.isTextStrikethrough));
    setTextColorSchemeIndex(keptInt(snapshot, "textColorSchemeIndex", _textLayer.textColorSchemeIndex));
    setIsTextMirrorHorizontal(
        keptBool(snapshot, "isTextMirrorHorizontal", _textLayer.isTextMirrorHorizontal));
    setIsTextMirrorVertical(keptBool(snapshot, "isTextMirrorVertical", _textLayer.isTextMirrorVertical));
    setTextWidthMm(keptFiniteDouble(snapshot, "textWidthMm", _textLayer.textWidthMm));
    setTextHeightMm(keptFiniteDouble(snapshot, "textHeightMm", _textLayer.textHeightMm));
    setTextXMm(keptFiniteDouble(snapshot, "textXMm", _textLayer.textXMm));
    setTextYMm(keptFiniteDouble(snapshot, "textYMm", _textLayer.textYMm));
    setTextRotationDeg(keptFiniteDouble(snapshot, "textRotationDeg", _textLayer.textRotationDeg));

    // Shared variables: registered before any shape is read, so every shape naming
    // one ends up holding the registered instance.
    _editor.codes().setSharedLinkers({});
    // The registry was emptied just above, so a snapshot without this key ends with no shared
    // variables instead of keeping the old ones.
    const Json &shared = valueAt(snapshot, "sharedLinkers");
    if (shared.is_array()) {
      for (const auto &element : shared) {
        if (!element.is_object()) {
          continue;
        }
        auto variable =
            std::dynamic_pointer_cast<MobileSharedVariableLinker>(MobileDataLinker::fromJson(element));
        // An entry that turns out to be another kind of linker, or a variable without a name, is
        // not registered.
        if (variable && !variable->name.isEmpty()) {
          _editor.codes().appendSharedLinker(std::move(variable));
        }
      }
    }
    // joinSharedVariables works on a list, so a single linker is wrapped in a list of one, and
    // whatever stands there afterwards is returned.
    const auto joinShared = [this](const MobileDataLinkerPtr &linker) -> MobileDataLinkerPtr {
      MobileDataLinkerList segment{linker};
      _editor.codes().joinSharedVariables(segment);
      return segment.front();
    };

    const Json &shapeEntries = valueAt(snapshot, "shapes");
    // Without an array the document keeps its present shapes; an empty array clears them.
    if (shapeEntries.is_array()) {
      MobileShapeList shapes;
      shapes.reserve(shapeEntries.size());
      for (const auto &entry : shapeEntries) {
        // An entry that yields no shape is left out, and the ones after it are still read.
        if (auto shape = readMobileSnapshotShapeEntry(entry, joinShared)) {
          shapes.push_back(std::move(shape));
        }
      }
      // Works on the local list, so the result of this step is already in the shapes when
      // setShapes announces them. The barcode width step follows once the document holds them.
      migrateSnapshotShapesToCurrentSchema(shapes, version);
      setShapes(shapes);
      _editor.codes().ensureBarcodeWidthsForCurrentPreview(_editor.codes().barcodeGeometryDpi());
    }

    // RFID content.
    MobileRfidSettings rfid = _editor.codes().rfidSettings();
    // The settings above are a working copy, handed back in one piece by restoreRfidSettings, so a
    // strict key that throws earlier does not leave them half replaced. firstRowRead keeps the raw
    // first row, which still shows whether a key was present.
    std::optional<Json> firstRowRead;
    const Json &rows = valueAt(snapshot, "rfidDataList");
    // Only a list of exactly three rows is taken; two or four rows leave the current rows in
    // place.
    if (rows.is_array() && rows.size() == 3) {
      std::vector<MobileRfidDataRow> read;
      for (const auto &row : rows) {
        read.push_back(rfidRowFromSnapshot(row));
      }
      rfid.dataList = std::move(read);
      firstRowRead = rows[0];
    }
    _editor.codes().setSourceZnteRfidUuid(std::nullopt);
    if (const auto uuid = keptText(snapshot, "sourceZnteRfidUuid"); uuid && !uuid->trimmed().isEmpty()) {
      _editor.codes().setSourceZnteRfidUuid(uuid);
    }
    // A missing setting takes the first row's, as older content kept it only there.
    const auto readRfidSetting = [&](const char *key, const char *rowKey, QString &field,
                                     QString MobileRfidDataRow::*rowField) {
      // Sources are tried in turn: the snapshot key, the raw first row if rows were read,
      // otherwise the first row already held. When the raw row lacks the key too, the field keeps
      // its value.
      const Json &value = valueAt(snapshot, key);
      if (!value.is_null()) {
        field = mobile_snapshot_read::textForm(value);
      } else if (firstRowRead) {
        const Json &fromRow = valueAt(*firstRowRead, rowKey);
        if (!fromRow.is_null()) {
          field = mobile_snapshot_read::textForm(fromRow);
        }
      } else if (!rfid.dataList.empty()) {
        field = rfid.dataList.front().*rowField;
      }
    };
    readRfidSetting("rfidMemoryBank", "memoryBank", rfid.memoryBank, &MobileRfidDataRow::memoryBank);
    readRfidSetting("rfidDataFormat", "dataFormat", rfid.dataFormat, &MobileRfidDataRow::dataFormat);
    readRfidSetting("rfidStartBlock", "startBlock", rfid.startBlock, &MobileRfidDataRow::startBlock);

    MobileDataLinkerList linkers;
    const Json &rfidLinkers = valueAt(snapshot, "rfidDataLinkers");
    if (rfidLinkers.is_array()) {
      for (const auto &element : rfidLinkers) {
        if (!element.is_object()) {
          continue;
        }
        MobileDataLinkerPtr linker = MobileDataLinker::fromJson(element);
        // Swapped for the joined instance, as is done for the linkers of shapes, so that both can
        // refer to one registered variable.
        if (std::dynamic_pointer_cast<MobileSharedVariableLinker>(linker)) {
          linker = joinShared(linker);
        }
        linkers.push_back(std::move(linker));
      }
    }
    // With no linkers but data in the first row, say A1B2, the list gets one constant linker made
    // from A1B2.
    if (linkers.empty() && !rfid.dataList.empty() && !rfid.dataList.front().data.isEmpty()) {
      linkers.push_back(std::make_shared<MobileConstLinker>(rfid.dataList.front().data));
    }
    _editor.codes().restoreRfidDataLinkers(std::move(linkers));
    readKeptStrictText(snapshot, "rfidAccessNewPassword", rfid.accessNewPassword);
    readKeptStrictText(snapshot, "rfidAccessOldPassword", rfid.accessOldPassword);
    readKeptStrictText(snapshot, "rfidKillPassword", rfid.killPassword);
    if (!valueAt(snapshot, "rfidIsModifyKillPassword").is_null()) {
      rfid.isModifyKillPassword = mobile_json_read::strictBool(snapshot, "rfidIsModifyKillPassword");
    }
    readRfidOptionChoice(snapshot, "rfidEpcBlockBtn", rfid.epcBlockBtn);
    readRfidOptionChoice(snapshot, "rfidTidBlockBtn", rfid.tidBlockBtn);
    readRfidOptionChoice(snapshot, "rfidUserBlockBtn", rfid.userBlockBtn);
    readRfidOptionChoice(snapshot, "rfidAccessPwdBtn", rfid.accessPwdBtn);
    readRfidOptionChoice(snapshot, "rfidKillPwdBtn", rfid.killPwdBtn);

    _editor.codes().restoreRfidSettings(std::move(rfid));
    // Runs after both the linkers and the settings are in place, and is told not to mark the
    // document as changed.
    _editor.codes().resyncRfidMirror(/*markDirty=*/false);
    if (version < 3) {
      _migrateTextShapeSizes();
    }
  } catch (...) {
    // The flag has to come down here too; left up, it would stop updatePrintSettings from marking
    // later edits as unsaved.
    _isApplyingState = false;
    throw;
  }
  _isApplyingState = false;
  // Reached only when the whole load went through, as a failure has already been rethrown.
  _editor.codes().warmExcelCaches();
}

// Turns map entries into optionals, where nullopt tells updatePrintSettings to leave the setting
// alone. The keys are looked up at the top level, so a whole snapshot can be passed as the map.
void MobileLabelDocument::applyPrintSettingsFromMap(const Json &map, bool useDefaultsWhenMissing,
                                                    bool resetMissingSeparateType) {
  const auto truncated = [&](const char *key) -> std::optional<int> {
    const Json &value = valueAt(map, key);
    // 2.7 gives 2; a text gives nothing, even one that spells a number.
    return value.is_number() ? std::optional<int>(znteInt(value, 0)) : std::nullopt;
  };
  // Missing: the default when asked; a finite number: itself; anything else the default.
  const auto withDefault = [&](const char *key, double fallback) -> std::optional<double> {
    const Json &value = valueAt(map, key);
    if (value.is_null()) {
      // Only null counts as missing: with useDefaultsWhenMissing false an absent density is kept,
      // while a text in its place still gives 10.
      return useDefaultsWhenMissing ? std::optional<double>(fallback) : std::nullopt;
    }
    if (value.is_number() && std::isfinite(value.get<double>())) {
      return value.get<double>();
    }
    return fallback;
  };
  const auto number = [&](const char *key) -> std::optional<double> {
    const Json &value = valueAt(map, key);
    return value.is_number() ? std::optional<double>(value.get<double>()) : std::nullopt;
  };
  std::optional<int> separateType = truncated("labelSeparateType");
  if (!separateType && resetMissingSeparateType) {
    separateType = 1;
  }
  // The start record has no case that keeps it: missing or not a number, it becomes 1.
  updatePrintSettings(truncated("excelStartRecord").value_or(1), separateType, number("offsetLeft"),
                      number("offsetTop"), truncated("printAmount"), truncated("printCopies"),
                      withDefault("printDensity", 10.0), truncated("printMode"),
                      withDefault("printSpeed", 4.0),
                      /*markDirty=*/false);
}
