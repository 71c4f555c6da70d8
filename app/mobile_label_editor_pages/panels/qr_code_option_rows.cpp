/*
 * Describes the option rows of the four 2D code kinds as constant tables and loads a shape's
 * values into the panel's plain copies. A kind number picks a table through tableFor. Each row
 * then carries member pointers that say which copy it edits and which controller operation it
 * runs, so the panel needs no code per option. codeTypeNames, tableFor and kindNumberOf share one
 * numbering and have to change together. The tables are built during static initialization, in the
 * order they stand here, so the helpers and labels they use come first.
 */
#include "mobile_label_editor_pages/panels/qr_code_option_rows.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/mobile_shape.h"

#include <algorithm>

// Writes only the group of copies that belongs to the shape's kind; the others keep what the user
// last set. The shared qrEncodingMode is the exception to that separation: loading a PDF417 shape
// also replaces the number the QR Code rows would show.
void QrCodePanelCopies::copyFrom(const MobileShape &shape) {
  switch (shape.type) {
    case MobileShapeType::qrCode:
      qrEncodingMode = shape.qrEncodingMode;
      // 0 is within the version field's limits and is the value its hint presents as automatic, so
      // an absent version needs no separate flag in the copies.
      qrVersion = shape.qrVersionNumber.value_or(0);
      qrSize = shape.qrSize;
      qrErrorLevel = shape.qrErrorCorrectLevel;
      qrMaskMode = shape.qrMaskMode;
      break;
    case MobileShapeType::hanxinCode:
      // Han Xin reads the same shape fields as QR Code but has no encoding mode row, so
      // qrEncodingMode is left alone here.
      hanxinVersion = shape.qrVersionNumber.value_or(0);
      hanxinSize = shape.qrSize;
      hanxinErrorLevel = shape.qrErrorCorrectLevel;
      hanxinMaskMode = shape.qrMaskMode;
      break;
    case MobileShapeType::pdf417:
      // The number is an index into the PDF417 list, where 1 is HIBC; in the QR Code list 1 is
      // GS1.
      qrEncodingMode = shape.qrEncodingMode;
      pdf417ErrorLevel = shape.qrErrorCorrectLevel;
      pdf417Columns = shape.pdf417Columns;
      pdf417Rows = shape.pdf417Rows;
      pdf417RowHeightRatio = shape.pdf417RowHeightRatio;
      pdf417Size = shape.qrSize;
      break;
    case MobileShapeType::dataMatrix:
      dataMatrixEncodingMode = shape.dataMatrixEncodingMode;
      dataMatrixSize = shape.dataMatrixSize;
      dataMatrixXDimension = shape.dataMatrixXDimension;
      dataMatrixSquareOnly = shape.dataMatrixSquareOnly;
      dataMatrixDmre = shape.dataMatrixDmre;
      break;
    default:
      break;
  }
}

namespace qr_code_option_rows {

namespace {

using C = QrCodePanelCopies;

// Only the pointers are kept, so pass string literals or other text that lasts as long as the
// tables.
OptionText key(const char *k, const char *suffix = nullptr) {
  return OptionText{k, nullptr, suffix};
}
OptionText literal(const char *text) {
  return OptionText{nullptr, text, nullptr};
}
// Takes head by value and appends to it, so position is meaning. With {key("auto")} and "0" to "7"
// the result has nine entries: index 0 is automatic and mask 3 sits at index 4, which is the
// number stored in the copy.
std::vector<OptionText> literals(std::vector<OptionText> head, std::initializer_list<const char *> texts) {
  for (const char *text : texts) {
    head.push_back(literal(text));
  }
  return head;
}

// These have to stay above the tables: constants of one source file are initialized from top to
// bottom, and the tables copy the labels while they are being built.
const OptionText kEncodingLabel = key("encodingMode", ":");
const OptionText kVersionLabel = key("mobileQrSymbolVersion");
const OptionText kSizeLabel = key("mobileQrSizeX");
const OptionText kLevelLabel = key("mobileQrErrorLevel");
const OptionText kMaskLabel = key("maskPattern", ":");

// The position is the encoding mode that is stored: 0 standard, 1 GS1, 2 HIBC. The panel compares
// the mode with 1 to decide on the GS1 button, so GS1 has to stay second.
std::vector<OptionText> standardGs1Hibc() {
  return {key("standard"), literal("GS1"), literal("HIBC")};
}
// The position is the stored level for QR Code, 0 for L up to 3 for H. Han Xin puts an automatic
// entry in front, which moves each level up by one.
std::vector<OptionText> qrLevels() {
  return {key("mobileQrLowL"), key("mobileQrMediumM"), key("mobileQrHighQ"), key("mobileQrHighestH")};
}

// The row has no label and no operation: its copy is only read, to decide whether the button
// appears. It has to name the same copy as the encoding drop-down of its table.
OptionRow gs1Row(const char *name, int C::*mode) {
  return OptionRow{.name = name, .label = {}, .control = Control::gs1Button, .intCopy = mode};
}

// Rows appear in the order they stand here, and designated initializers must follow the field
// order of OptionRow. For a clamped drop-down max is the last index, not the number of entries:
// nine mask entries give 8. The encoding drop-down leaves max at 0, which has no effect because
// clampShown is off.
const OptionTable kQrTable{
    MobileShapeType::qrCode,
    {
        OptionRow{.name = "qrEncodingMode",
                  .label = kEncodingLabel,
                  .control = Control::dropdown,
                  .items = standardGs1Hibc(),
                  .intCopy = &C::qrEncodingMode,
                  .intOperation = &MobileLabelCodesAndData::updateSelectedQrCodeEncodingMode,
                  .restricted = true},
        gs1Row("qrGs1Builder", &C::qrEncodingMode),
        OptionRow{.name = "qrVersion",
                  .label = kVersionLabel,
                  .control = Control::number,
                  .min = 0,
                  .max = 40,
                  .hintRange = "1-40",
                  .intCopy = &C::qrVersion,
                  .intOperation = &MobileLabelCodesAndData::updateSelectedQrCodeVersion,
                  .restricted = true},
        OptionRow{.name = "qrSize",
                  .label = kSizeLabel,
                  .control = Control::number,
                  .min = 1,
                  .max = 99,
                  .intCopy = &C::qrSize,
                  .intOperation = &MobileLabelCodesAndData::updateSelectedQrCodeSize,
                  .restricted = true},
        OptionRow{.name = "qrErrorLevel",
                  .label = kLevelLabel,
                  .control = Control::dropdown,
                  .items = qrLevels(),
                  .max = 3,
                  .clampShown = true,
                  .intCopy = &C::qrErrorLevel,
                  .intOperation = &MobileLabelCodesAndData::updateSelectedQrCodeErrorLevel,
                  .restricted = true},
        OptionRow{.name = "qrMaskMode",
                  .label = kMaskLabel,
                  .control = Control::dropdown,
                  .items = literals({key("auto")}, {"0", "1", "2", "3", "4", "5", "6", "7"}),
                  .max = 8,
                  .clampShown = true,
                  .intCopy = &C::qrMaskMode,
                  .intOperation = &MobileLabelCodesAndData::updateSelectedQrCodeMaskMode,
                  .restricted = true},
    }};

// The row under the version label edits dataMatrixSize, and the row under the size label edits
// dataMatrixXDimension. The latter is not restricted, so its operation is called whatever shape is
// selected, while the other operations here need a Data Matrix. There is no hintRange, so no
// automatic hint appears below the version field.
const OptionTable kDataMatrixTable{
    MobileShapeType::dataMatrix,
    {
        OptionRow{.name = "dataMatrixEncodingMode",
                  .label = kEncodingLabel,
                  .control = Control::dropdown,
                  .items = standardGs1Hibc(),
                  .intCopy = &C::dataMatrixEncodingMode,
                  .intOperation = &MobileLabelCodesAndData::updateSelectedDataMatrixEncodingMode,
                  .restricted = true},
        OptionRow{.name = "dataMatrixSize",
                  .label = kVersionLabel,
                  .control = Control::number,
                  .min = 0,
                  .max = 48,
                  .intCopy = &C::dataMatrixSize,
                  .intOperation = &MobileLabelCodesAndData::updateSelectedDataMatrixSize,
                  .restricted = true},
        OptionRow{.name = "dataMatrixXDimension",
                  .label = kSizeLabel,
                  .control = Control::number,
                  .min = 1,
                  .max = 99,
                  .intCopy = &C::dataMatrixXDimension,
                  .intOperation = &MobileLabelCodesAndData::updateSelectedDataMatrixXDimension},
        OptionRow{.name = "dataMatrixSquareOnly",
                  .label = key("mobileQrSquareOnly"),
                  .control = Control::toggle,
                  .boolCopy = &C::dataMatrixSquareOnly,
                  .boolOperation = &MobileLabelCodesAndData::updateSelectedDataMatrixSquareOnly,
                  .restricted = true},
        gs1Row("dataMatrixGs1Builder", &C::dataMatrixEncodingMode),
        OptionRow{.name = "dataMatrixDmre",
                  .label = literal("DMRE\uFF1A"),
                  .control = Control::toggle,
                  .boolCopy = &C::dataMatrixDmre,
                  .boolOperation = &MobileLabelCodesAndData::updateSelectedDataMatrixDmre,
                  .restricted = true},
    }};

// Only the two drop-downs are restricted; the number rows call their operation for whatever is
// selected. No GS1 button is listed, as this encoding list has no GS1 entry. The row count accepts
// 0 to 90 although its hint says 3-90: 0 is the automatic value, and adjust deals with 1 and 2.
const OptionTable kPdf417Table{
    MobileShapeType::pdf417,
    {
        OptionRow{.name = "pdf417EncodingMode",
                  .label = kEncodingLabel,
                  .control = Control::dropdown,
                  .items = {key("standard"), literal("HIBC"), key("compact", " PDF417")},
                  .max = 2,
                  .clampShown = true,
                  .intCopy = &C::qrEncodingMode,
                  .intOperation = &MobileLabelCodesAndData::updateSelectedPdf417EncodingMode,
                  .restricted = true},
        OptionRow{.name = "pdf417ErrorLevel",
                  .label = kLevelLabel,
                  .control = Control::dropdown,
                  .items = literals({key("auto")}, {"0", "1", "2", "3", "4", "5", "6", "7", "8"}),
                  .max = 9,
                  .clampShown = true,
                  .intCopy = &C::pdf417ErrorLevel,
                  .intOperation = &MobileLabelCodesAndData::updateSelectedPdf417ErrorLevel,
                  .restricted = true},
        OptionRow{.name = "pdf417Columns",
                  .label = key("column", ":"),
                  .control = Control::number,
                  .min = 0,
                  .max = 30,
                  .hintRange = "1-30",
                  .intCopy = &C::pdf417Columns,
                  .intOperation = &MobileLabelCodesAndData::updateSelectedPdf417Columns},
        OptionRow{.name = "pdf417Rows",
                  .label = key("row", ":"),
                  .control = Control::number,
                  .min = 0,
                  .max = 90,
                  .hintRange = "3-90",
                  .intCopy = &C::pdf417Rows,
                  .intOperation = &MobileLabelCodesAndData::updateSelectedPdf417Rows,
                  .adjust = &pdf417RowsAdjusted},
        OptionRow{.name = "pdf417RowHeightRatio",
                  .label = key("row_height_ratio", ":"),
                  .control = Control::number,
                  .min = 1,
                  .max = 5,
                  .intCopy = &C::pdf417RowHeightRatio,
                  .intOperation = &MobileLabelCodesAndData::updateSelectedPdf417RowHeightRatio},
        OptionRow{.name = "pdf417Size",
                  .label = kSizeLabel,
                  .control = Control::number,
                  .min = 1,
                  .max = 99,
                  .intCopy = &C::pdf417Size,
                  .intOperation = &MobileLabelCodesAndData::updateSelectedPdf417Size},
    }};

// Both drop-downs begin with an automatic entry, so their max of 4 covers that entry and four real
// choices.
const OptionTable kHanxinTable{
    MobileShapeType::hanxinCode,
    {
        OptionRow{.name = "hanxinVersion",
                  .label = kVersionLabel,
                  .control = Control::number,
                  .min = 0,
                  .max = 84,
                  .hintRange = "1-84",
                  .intCopy = &C::hanxinVersion,
                  .intOperation = &MobileLabelCodesAndData::updateSelectedHanxinCodeVersion,
                  .restricted = true},
        OptionRow{.name = "hanxinSize",
                  .label = kSizeLabel,
                  .control = Control::number,
                  .min = 1,
                  .max = 99,
                  .intCopy = &C::hanxinSize,
                  .intOperation = &MobileLabelCodesAndData::updateSelectedHanxinCodeSize,
                  .restricted = true},
        OptionRow{.name = "hanxinErrorLevel",
                  .label = kLevelLabel,
                  .control = Control::dropdown,
                  .items =
                      [] {
                        // Automatic takes index 0 and the four QR levels follow at 1 to 4. A
                        // stored 1 is therefore L here, while in the QR Code table L is 0.
                        std::vector<OptionText> items{key("auto")};
                        const std::vector<OptionText> levels = qrLevels();
                        items.insert(items.end(), levels.begin(), levels.end());
                        return items;
                      }(),
                  .max = 4,
                  .clampShown = true,
                  .intCopy = &C::hanxinErrorLevel,
                  .intOperation = &MobileLabelCodesAndData::updateSelectedHanxinCodeErrorLevel,
                  .restricted = true},
        OptionRow{.name = "hanxinMaskMode",
                  .label = kMaskLabel,
                  .control = Control::dropdown,
                  .items = literals({key("auto")}, {"0", "1", "2", "3"}),
                  .max = 4,
                  .clampShown = true,
                  .intCopy = &C::hanxinMaskMode,
                  .intOperation = &MobileLabelCodesAndData::updateSelectedHanxinCodeMaskMode,
                  .restricted = true},
    }};

}  // namespace

// A key wins over a literal, and with neither the text is just the suffix. Translation happens at
// each call, not when the tables are built. Literals are read as UTF-8, which the full-width colon
// of the DMRE label needs; keys and suffixes are read as Latin-1, so keep those to plain
// characters.
QString OptionText::shown() const {
  QString text = key ? i18n::tr(QString::fromLatin1(key)) : QString::fromUtf8(literal ? literal : "");
  if (suffix) {
    text += QString::fromLatin1(suffix);
  }
  return text;
}

// The order is the kind numbering, and the list's length also bounds the search in kindNumberOf. A
// new name needs its own case in tableFor, or its number would land on the Data Matrix table.
const QStringList &codeTypeNames() {
  static const QStringList names{QStringLiteral("QR Code"), QStringLiteral("Data Matrix"),
                                 QStringLiteral("PDF417"), QStringLiteral("Hanxin Code")};
  return names;
}

// Searches the tables instead of repeating the mapping: for pdf417 it tries 0 and 1, matches at 2
// and returns 2.
int kindNumberOf(MobileShapeType type) {
  for (int kind = 0; kind < int(codeTypeNames().size()); ++kind) {
    if (tableFor(kind).kind == type) {
      return kind;
    }
  }
  return -1;
}

// There is no "none" result: -1 or any unlisted number gives dataMatrix. Check the number first
// where the absence of a kind matters.
MobileShapeType typeOfKind(int kindNumber) {
  return tableFor(kindNumber).kind;
}

// Returns a reference to a constant that lasts for the program, so callers may keep pointers to
// its rows, as the panel's callbacks do.
const OptionTable &tableFor(int qrCodeTypeIndex) {
  switch (qrCodeTypeIndex) {
    case 0:
      return kQrTable;
    case 2:
      return kPdf417Table;
    case 3:
      return kHanxinTable;
    default:
      return kDataMatrixTable;
  }
}

// Clamping affects the display only; the copy keeps its value. A QR error level copy of 5 with max
// 3 shows entry 3. Without clampShown the number passes through unchanged, even when it is outside
// the list.
int shownIndex(const OptionRow &row, int copy) {
  return row.clampShown ? std::clamp(copy, 0, row.max) : copy;
}

// A PDF417 symbol has at least three rows, so 2 is raised to 3, while 0 and values such as 40 come
// back unchanged.
int pdf417RowsAdjusted(int rows) {
  return rows == 1 || rows == 2 ? 3 : rows;
}

}  // namespace qr_code_option_rows
