/*
 * Turns the document and the editor's code data into one ordered JSON map. createContentSnapshot
 * writes the label fields, print settings, legacy text layer, shapes, shared linkers and RFID
 * content; each shape goes through snapshotShapeEntry, which lets writeSnapshotCodeFields and
 * writeSnapshotImageFields add to the same map. Small helpers turn Qt values and lists into JSON
 * values. The document methods are const, and the maps they move from are their own locals. The
 * key names are a contract with applyContentSnapshot, which looks up the same strings, so a key
 * renamed here has to be handled there too.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/drafts/mobile_label_name_policy.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <nlohmann/json.hpp>

// The content snapshot writer: the whole label as one map, keys in a fixed order, every
// list a new copy, so the same content always gives the same map and later edits never
// reach a map already written.

namespace {
using Json = nlohmann::ordered_json;

// toStdString gives UTF-8, the encoding nlohmann json expects of its strings; fromStdString in the
// reader is the way back.
Json snapshotText(const QString &text) {
  return text.toStdString();
}

// An unset text becomes null and a set but empty one becomes an empty string, so the two stay
// apart in the map.
Json snapshotOptionalText(const std::optional<QString> &text) {
  return text ? Json(text->toStdString()) : Json(nullptr);
}

// Unset, empty and whitespace-only text all count as blank. Callers rely on the unset case being
// included, as they dereference the optional after a false result.
bool isBlankText(const std::optional<QString> &text) {
  return !text || text->trimmed().isEmpty();
}

Json snapshotDoubles(const std::vector<double> &values) {
  // Started as an array because a default-made Json is null: an empty list must come out as [] and
  // not as null.
  Json list = Json::array();
  for (const double value : values) {
    list.push_back(value);
  }
  return list;
}

Json snapshotTexts(const QStringList &values) {
  Json list = Json::array();
  for (const QString &value : values) {
    list.push_back(value.toStdString());
  }
  return list;
}

// Null entries are dropped, so the written list can be shorter than the source: linker, null,
// linker gives two entries.
Json snapshotLinkers(const MobileDataLinkerList &linkers) {
  Json list = Json::array();
  for (const auto &linker : linkers) {
    if (linker) {
      list.push_back(linker->toJson());
    }
  }
  return list;
}

// Writes the flags by position, without names. readRfidOptionChoice reads them back by the same
// positions, so their order is part of the format.
Json snapshotOptionChoice(const MobileRfidOptionChoice &choice) {
  Json list = Json::array();
  for (const bool flag : choice) {
    list.push_back(flag);
  }
  return list;
}

// These keys are the ones rfidRowFromSnapshot looks up. The values are texts, startBlock included,
// so nothing is parsed as a number on the way.
Json snapshotRfidRow(const MobileRfidDataRow &row) {
  Json map = Json::object();
  map["memoryBank"] = row.memoryBank.toStdString();
  map["data"] = row.data.toStdString();
  map["dataFormat"] = row.dataFormat.toStdString();
  map["startBlock"] = row.startBlock.toStdString();
  return map;
}

// A PDF-backed picture is written once, inside pdfPages.
bool imageIsCurrentPdfPage(const MobileShape &shape) {
  // Both ends of the index are checked before the page is touched: with three pages, an index of 3
  // or -1 means there is no current page.
  if (!shape.imageBytes || shape.currentPdfPageIndex < 0 ||
      shape.currentPdfPageIndex >= static_cast<int>(shape.pdfPages.size())) {
    return false;
  }
  const QByteArray &page = shape.pdfPages[static_cast<size_t>(shape.currentPdfPageIndex)];
  // Compares the buffer address and the length, not the bytes. QByteArray copies share their data,
  // so an image assigned from the page matches without a byte-by-byte check, while equal bytes in
  // a separate buffer do not match and go into imageBase64 as well.
  return shape.imageBytes->constData() == page.constData() && shape.imageBytes->size() == page.size();
}

Json snapshotBase64(const QByteArray &bytes) {
  const QByteArray encoded = bytes.toBase64();
  // The length is passed along, so the copy does not depend on finding a terminator, and the
  // encoded array is a named local so that its data lives until the copy is made.
  return std::string(encoded.constData(), static_cast<size_t>(encoded.size()));
}

// Adds to the caller's map in place. The barcode, QR, Data Matrix and PDF417 settings are written
// whatever the type of the shape. The map keeps insertion order, so a new field takes its place in
// the output from where its line stands.
void writeSnapshotCodeFields(Json &m, const MobileShape &s) {
  m["barcodeType"] = snapshotText(s.barcodeType);
  m["barcodeData"] = snapshotText(s.barcodeData);
  m["multiplier"] = s.multiplier;
  m["showHumanReadableText"] = s.showHumanReadableText;
  m["barcodeFontFamily"] = snapshotText(s.barcodeFontFamily);
  m["barcodeFontSize"] = s.barcodeFontSize;
  m["barcodeTextDistance"] = s.barcodeTextDistance;
  m["barcodeTextPosition"] = s.barcodeTextPosition;
  m["barcodeTextAlign"] = s.barcodeTextAlign;
  m["barcodeTextReverse"] = s.barcodeTextReverse;
  m["code128EncodingMode"] = s.code128EncodingMode;
  m["code128CodeSet"] = s.code128CodeSet;
  m["code128Gs1Parens"] = s.code128Gs1Parens;
  m["code128Size"] = s.code128Size;
  m["code39Mod43Check"] = s.code39Mod43Check;
  m["code39ShowStartStopChar"] = s.code39ShowStartStopChar;
  m["code39Size"] = s.code39Size;
  m["code93ShowCheck"] = s.code93ShowCheck;
  m["code93Size"] = s.code93Size;
  m["itfSize"] = s.itfSize;
  m["itfRatio"] = s.itfRatio;
  m["itfMod10Check"] = s.itfMod10Check;
  m["ean8AddDigitSupplement"] = s.ean8AddDigitSupplement;
  m["ean8GuardBarHeight"] = s.ean8GuardBarHeight;
  m["ean13AddDigitSupplement"] = s.ean13AddDigitSupplement;
  m["ean13GuardBarHeight"] = s.ean13GuardBarHeight;
  m["upcaAddDigitSupplement"] = s.upcaAddDigitSupplement;
  m["upcaGuardBarHeight"] = s.upcaGuardBarHeight;
  m["upceAddDigitSupplement"] = s.upceAddDigitSupplement;
  m["upceGuardBarHeight"] = s.upceGuardBarHeight;
  m["codabarMod16Check"] = s.codabarMod16Check;
  m["codabarShowStartStopChar"] = s.codabarShowStartStopChar;
  m["codabarStartChar"] = s.codabarStartChar;
  m["codabarStopChar"] = s.codabarStopChar;
  m["itf14BorderType"] = s.itf14BorderType;
  m["itf14BorderWidth"] = s.itf14BorderWidth;
  m["itf14Size"] = s.itf14Size;
  m["matrix25Mod10Check"] = s.matrix25Mod10Check;
  m["matrix25Size"] = s.matrix25Size;
  m["isbnAddDigitSupplement"] = s.isbnAddDigitSupplement;
  m["isbnGuardBarHeight"] = s.isbnGuardBarHeight;
  m["isbnSize"] = s.isbnSize;
  // The version is optional; the key is present either way, with null when no version is set.
  m["qrVersionNumber"] = s.qrVersionNumber ? Json(*s.qrVersionNumber) : Json(nullptr);
  m["qrErrorCorrectLevel"] = s.qrErrorCorrectLevel;
  m["qrMultiplier"] = s.qrMultiplier;
  m["qrData"] = snapshotText(s.qrData);
  m["qrEncodingMode"] = s.qrEncodingMode;
  m["qrSize"] = s.qrSize;
  m["qrMaskMode"] = s.qrMaskMode;
  m["dataMatrixXDimension"] = s.dataMatrixXDimension;
  m["dataMatrixData"] = snapshotText(s.dataMatrixData);
  m["dataMatrixEncodingMode"] = s.dataMatrixEncodingMode;
  m["dataMatrixSize"] = s.dataMatrixSize;
  m["dataMatrixSquareOnly"] = s.dataMatrixSquareOnly;
  m["dataMatrixDmre"] = s.dataMatrixDmre;
  m["pdf417Columns"] = s.pdf417Columns;
  m["pdf417Rows"] = s.pdf417Rows;
  m["pdf417RowHeightRatio"] = s.pdf417RowHeightRatio;
}

void writeSnapshotImageFields(Json &m, const MobileShape &s) {
  m["imagePath"] = snapshotOptionalText(s.imagePath);
  // Null covers two cases: there is no picture, or it is the current PDF page. In the second,
  // currentPdfPageIndex below tells which entry of pdfPages holds the same bytes.
  m["imageBase64"] =
      s.imageBytes && !imageIsCurrentPdfPage(s) ? snapshotBase64(*s.imageBytes) : Json(nullptr);
  m["imageAspectRatio"] = s.imageAspectRatio;
  m["keepImageAspectRatio"] = s.keepImageAspectRatio;
  m["imageInvertColors"] = s.imageInvertColors;
  m["isImageMirrorHorizontal"] = s.isImageMirrorHorizontal;
  m["isImageMirrorVertical"] = s.isImageMirrorVertical;
  m["imageProcessingMode"] = s.imageProcessingMode;
  if (s.cropRect) {
    // The order is left, top, width, height: a crop at (10, 20) that is 30 wide and 40 high
    // becomes [10, 20, 30, 40], with no right or bottom edge.
    m["cropRect"] =
        Json::array({s.cropRect->left(), s.cropRect->top(), s.cropRect->width(), s.cropRect->height()});
  } else {
    m["cropRect"] = nullptr;
  }
  Json pages = Json::array();
  for (const QByteArray &page : s.pdfPages) {
    // Each page is encoded whole, and base64 adds about a third: 3 MB of pages takes about 4 MB of
    // text in the map.
    pages.push_back(snapshotBase64(page));
  }
  m["pdfPages"] = std::move(pages);
  m["currentPdfPageIndex"] = s.currentPdfPageIndex;
  m["pdfFilePath"] = snapshotText(s.pdfFilePath);
  Json selected = Json::array();
  for (const int index : s.selectedPdfPageIndices) {
    selected.push_back(index);
  }
  m["selectedPdfPageIndices"] = std::move(selected);
}

// Builds the map of one shape in a fixed sequence, from grouping and geometry through table, text
// and data options to code, image, linker and serial fields. The keys sourceZnteUuid, znteName,
// znteDescription and boundTableId are left out when unset, while an unset imagePath is written as
// null.
Json snapshotShapeEntry(const MobileShape &s) {
  Json m = Json::object();
  m["type"] = mobile_shape_type::toIndex(s.type);
  // A blank id is treated like none. The name and description below are tested only for being set,
  // so an empty text is still written there.
  if (!isBlankText(s.sourceZnteUuid)) {
    m["sourceZnteUuid"] = s.sourceZnteUuid->toStdString();
  }
  if (s.znteName) {
    m["znteName"] = s.znteName->toStdString();
  }
  if (s.znteDescription) {
    m["znteDescription"] = s.znteDescription->toStdString();
  }
  m["locked"] = s.locked;
  m["isVisible"] = s.isVisible;
  m["isGrouped"] = s.isGrouped;
  m["groupWith"] = snapshotTexts(s.groupWith);
  m["x"] = s.x;
  m["y"] = s.y;
  m["width"] = s.width;
  m["height"] = s.height;
  m["thickness"] = s.thickness;
  m["rotation"] = s.rotation;
  m["rectShapeType"] = s.rectShapeType;
  m["cornerRadius"] = s.cornerRadius;
  m["tableRows"] = s.tableRows;
  m["tableCols"] = s.tableCols;
  m["tableColumnFractions"] = snapshotDoubles(s.tableColumnFractions);
  m["tableRowFractions"] = snapshotDoubles(s.tableRowFractions);
  Json merges = Json::array();
  // Each merge becomes an inner list of integers, which keeps merges apart: two merges give a list
  // of two lists, not one flat run.
  for (const auto &merge : s.tableMerges) {
    Json one = Json::array();
    for (const int value : merge) {
      one.push_back(value);
    }
    merges.push_back(std::move(one));
  }
  m["tableMerges"] = std::move(merges);
  m["isFilled"] = s.isFilled();
  m["fillColorValue"] = s.fillColorValue;
  if (s.boundTableId) {
    m["boundTableId"] = s.boundTableId->toStdString();
  }
  m["boundCellRow"] = s.boundCellRow;
  m["boundCellCol"] = s.boundCellCol;
  m["textContent"] = snapshotText(s.textContent);
  m["textFontFamily"] = snapshotText(s.textFontFamily);
  m["textFontSize"] = s.textFontSize;
  // The number of the enumerator is stored, so renumbering MobileTextAlign would change the
  // meaning of content already written.
  m["textAlign"] = static_cast<int>(s.textAlign);
  m["isTextBold"] = s.isTextBold;
  m["isTextItalic"] = s.isTextItalic;
  m["isTextUnderline"] = s.isTextUnderline;
  m["isTextOverline"] = s.isTextOverline;
  m["isTextStrikethrough"] = s.isTextStrikethrough;
  m["textColorSchemeIndex"] = s.textColorSchemeIndex;
  m["isTextMirrorHorizontal"] = s.isTextMirrorHorizontal;
  m["isTextMirrorVertical"] = s.isTextMirrorVertical;
  m["isTextSideways"] = s.isTextSideways;
  m["textArcRadius"] = s.textArcRadius;
  m["textArcAngle"] = s.textArcAngle;
  m["textArcClockwise"] = s.textArcClockwise;
  m["textArcFacingInward"] = s.textArcFacingInward;
  m["textArcSweep"] = s.textArcSweep;
  m["isBarcodeMirrorHorizontal"] = s.isBarcodeMirrorHorizontal;
  m["isBarcodeMirrorVertical"] = s.isBarcodeMirrorVertical;
  m["textLetterSpacing"] = s.textLetterSpacing;
  m["textLineSpacing"] = s.textLineSpacing;
  m["textAspectRatio"] = s.textAspectRatio;
  m["enableCharTemplate"] = s.enableCharTemplate;
  m["charTemplate"] = snapshotText(s.charTemplate);
  m["isMultiLine"] = s.isMultiLine;
  // Kept in locals: a range-for over items() of a temporary would outlive it.
  Json processing = s.advancedDataOptionsToJson();
  // Lifts the options to the shape's own level instead of nesting them. Assigning to a key that m
  // already has replaces its value, so an option name must not repeat a name written above.
  for (auto &[key, value] : processing.items()) {
    m[key] = std::move(value);
  }
  Json anchor = s.anchorOptionsToJson();
  for (auto &[key, value] : anchor.items()) {
    m[key] = std::move(value);
  }
  writeSnapshotCodeFields(m, s);
  writeSnapshotImageFields(m, s);
  m["dataLinkers"] = snapshotLinkers(s.dataLinkers);
  m["isSerial"] = s.isSerial;
  m["serialStep"] = s.serialStep;
  m["serialIncrement"] = s.serialIncrement;
  return m;
}
}  // namespace

// Leaves out excelStartRecord, which createContentSnapshot adds on its own. Passing this map alone
// to applyPrintSettingsFromMap therefore sets the start record to 1, as that method takes a
// missing one for 1.
Json MobileLabelDocument::printSettingsToJson() const {
  Json map = Json::object();
  map["labelSeparateType"] = _printSettings.labelSeparateType;
  map["printMode"] = _printSettings.printMode;
  map["printDensity"] = _printSettings.printDensity;
  map["printSpeed"] = _printSettings.printSpeed;
  map["printAmount"] = _printSettings.printAmount;
  map["printCopies"] = _printSettings.printCopies;
  map["offsetTop"] = _printSettings.offsetTop;
  map["offsetLeft"] = _printSettings.offsetLeft;
  return map;
}

Json MobileLabelDocument::createContentSnapshot() const {
  Json map = Json::object();
  // On load this number decides whether text sizes are migrated, which happens below 3, and it is
  // handed to the shape migration.
  map["snapshotSchemaVersion"] = kContentSnapshotVersion;
  // An index, not a DPI value: the reader looks it up in its table of 203, 300 and 600, so 1 means
  // 300.
  map["sourceTphDpi"] = _editor.codes().getBarcodeGeometryDpiIndex();
  Json excel = MobileExcelCache::exportJsonForPaths(_editor.codes().linkedSpreadsheetPaths());
  // An empty export leaves the key out instead of writing an empty map.
  if (!excel.empty()) {
    map["excelDataCache"] = std::move(excel);
  }
  // Normalized on writing and again on reading, so the text in the map can differ from the name
  // held in _labelFormat.
  map["labelName"] = MobileLabelNamePolicy::normalize(_labelFormat.labelName).toStdString();
  map["labelWidth"] = _labelFormat.labelWidth;
  map["labelHeight"] = _labelFormat.labelHeight;
  map["labelShape"] = _labelFormat.labelShape;
  map["labelCornerRadius"] = _labelFormat.labelCornerRadius;
  map["printDirection"] = _labelFormat.printDirection;
  map["numCols"] = _labelFormat.numCols;
  map["numRows"] = _labelFormat.numRows;
  map["colsGaps"] = _labelFormat.colsGaps;
  map["rowsGaps"] = _labelFormat.rowsGaps;
  map["paperWidth"] = _labelFormat.paperWidth;
  map["paperLeftMargin"] = _labelFormat.paperLeftMargin;
  map["isContinuousPaper"] = _labelFormat.isContinuousPaper;
  Json printSettings = printSettingsToJson();
  // The settings are lifted to the top level, where applyPrintSettingsFromMap looks for them when
  // it is given the whole snapshot.
  for (auto &[key, value] : printSettings.items()) {
    map[key] = std::move(value);
  }
  map["excelStartRecord"] = _printSettings.excelStartRecord;
  map["hasTextWidget"] = _textLayer.hasTextWidget;
  map["textLayerIndex"] = _textLayer.textLayerIndex;
  map["textContent"] = snapshotText(_textLayer.textContent);
  map["textFontFamily"] = snapshotText(_textLayer.textFontFamily);
  map["textFontSize"] = _textLayer.textFontSize;
  map["textAlign"] = static_cast<int>(_textLayer.textAlign);
  map["isTextBold"] = _textLayer.isTextBold;
  map["isTextItalic"] = _textLayer.isTextItalic;
  map["isTextUnderline"] = _textLayer.isTextUnderline;
  map["isTextOverline"] = _textLayer.isTextOverline;
  map["isTextStrikethrough"] = _textLayer.isTextStrikethrough;
  map["textColorSchemeIndex"] = _textLayer.textColorSchemeIndex;
  map["isTextMirrorHorizontal"] = _textLayer.isTextMirrorHorizontal;
  map["isTextMirrorVertical"] = _textLayer.isTextMirrorVertical;
  map["textWidthMm"] = _textLayer.textWidthMm;
  map["textHeightMm"] = _textLayer.textHeightMm;
  map["textXMm"] = _textLayer.textXMm;
  map["textYMm"] = _textLayer.textYMm;
  map["textRotationDeg"] = _textLayer.textRotationDeg;
  Json shapes = Json::array();
  // A null entry is skipped, so positions in the written list can differ from those in the live
  // one.
  for (const auto &shape : _shapes.read()) {
    if (shape) {
      shapes.push_back(snapshotShapeEntry(*shape));
    }
  }
  map["shapes"] = std::move(shapes);
  // Shared linkers get a list of their own, because on load they are registered first and the
  // linkers of shapes and RFID content are then joined to them.
  Json shared = Json::array();
  for (const auto &linker : _editor.codes().sharedLinkers()) {
    if (linker) {
      shared.push_back(linker->toJson());
    }
  }
  map["sharedLinkers"] = std::move(shared);
  Json rows = Json::array();
  for (const auto &row : _editor.codes().rfidSettings().dataList) {
    rows.push_back(snapshotRfidRow(row));
  }
  map["rfidDataList"] = std::move(rows);
  // The blank test also guards the dereference in the next line. The reader clears the id before
  // looking for this key, so a missing key means no id.
  if (!isBlankText(_editor.codes().sourceZnteRfidUuid())) {
    map["sourceZnteRfidUuid"] = _editor.codes().sourceZnteRfidUuid()->toStdString();
  }
  map["rfidDataLinkers"] = snapshotLinkers(_editor.codes().rfidDataLinkers());
  map["rfidMemoryBank"] = snapshotText(_editor.codes().rfidSettings().memoryBank);
  map["rfidDataFormat"] = snapshotText(_editor.codes().rfidSettings().dataFormat);
  map["rfidStartBlock"] = snapshotText(_editor.codes().rfidSettings().startBlock);
  map["rfidAccessNewPassword"] = snapshotText(_editor.codes().rfidSettings().accessNewPassword);
  map["rfidAccessOldPassword"] = snapshotText(_editor.codes().rfidSettings().accessOldPassword);
  map["rfidKillPassword"] = snapshotText(_editor.codes().rfidSettings().killPassword);
  map["rfidIsModifyKillPassword"] = _editor.codes().rfidSettings().isModifyKillPassword;
  map["rfidEpcBlockBtn"] = snapshotOptionChoice(_editor.codes().rfidSettings().epcBlockBtn);
  map["rfidTidBlockBtn"] = snapshotOptionChoice(_editor.codes().rfidSettings().tidBlockBtn);
  map["rfidUserBlockBtn"] = snapshotOptionChoice(_editor.codes().rfidSettings().userBlockBtn);
  map["rfidAccessPwdBtn"] = snapshotOptionChoice(_editor.codes().rfidSettings().accessPwdBtn);
  map["rfidKillPwdBtn"] = snapshotOptionChoice(_editor.codes().rfidSettings().killPwdBtn);
  return map;
}
