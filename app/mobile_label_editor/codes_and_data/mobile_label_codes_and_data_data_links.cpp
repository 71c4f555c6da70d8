/*
 * Ties the label's dynamic content to its sources: it gathers the spreadsheets in use, joins
 * segments to the registered shared variable of the same name, and works out how many records the
 * label yields and which of them a code cannot show. The record count bounds both searches for
 * risky records, and both judge a record with the same check on the visible codes. Joining walks
 * the shapes and then the RFID content, so that users of one name end up holding one object.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "mobile_label_editor/codes/mobile_barcode_data_rules.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"

#include <algorithm>
#include <climits>

namespace {
// The spreadsheet path of a source, direct or inside a shared variable; "" for others.
QString spreadsheetPathOf(const MobileConstDataLinkerPtr &linker) {
  const auto excel = mobile_data_linker::spreadsheetSourceOf(linker);
  return excel ? excel->filePath : QString();
}

// Whether one record holds data that some visible code cannot show.
bool recordIsRisky(const MobileShapeList &shapes, int record) {
  using mobile_label_content_editor_controller::isMobileBarcodeDataValid;
  using mobile_label_content_editor_controller::isMobileBarcodeShapeType;
  for (const auto &shape : shapes) {
    // Hidden shapes and shapes that are no codes cannot make a record risky; the first code that
    // fails settles the answer.
    if (!shape || !shape->isVisible || !isMobileBarcodeShapeType(*shape)) {
      continue;
    }
    const QString data =
        shape->processedDataAt(MobileLabelCodesAndData::fallbackDataForShape(*shape), record);
    if (!isMobileBarcodeDataValid(*shape, data)) {
      return true;
    }
  }
  return false;
}
}  // namespace

// Read-only lookup: the first variable with the name wins if several are registered under it, and
// an unknown name gives null.
MobileConstSharedVariableLinkerPtr MobileLabelCodesAndData::findSharedLinker(const QString &name) const {
  for (const auto &variable : _sharedLinkers) {
    if (variable && variable->name == name) {
      return variable;
    }
  }
  return nullptr;
}

// Same search as findSharedLinker, but the result is writable, as joinSharedVariables needs to
// store it in a segment list.
MobileSharedVariableLinkerPtr MobileLabelCodesAndData::_heldSharedLinker(const QString &name) {
  for (auto &variable : _sharedLinkers) {
    if (variable && variable->name == name) {
      return variable;
    }
  }
  return nullptr;
}

// Paths keep the order of first use and do not repeat, so warmExcelCaches handles a file once even
// when several shapes read it.
QStringList MobileLabelCodesAndData::linkedSpreadsheetPaths() const {
  QStringList paths;
  const auto collect = [&](const MobileDataLinkerList &linkers) {
    for (const auto &linker : linkers) {
      const QString path = spreadsheetPathOf(linker);
      if (!path.isEmpty() && !paths.contains(path)) {
        paths.append(path);
      }
    }
  };
  for (const auto &shape : _writableShapes()) {
    if (shape) {
      collect(shape->dataLinkers);
    }
  }
  collect(rfidDataLinkers());
  return paths;
}

// Makes segments with the same variable name point at one object. With two separate objects named
// "Lot" and none registered, the first is registered and the second segment is then replaced by
// it. A nameless variable is never added to the registry.
void MobileLabelCodesAndData::joinSharedVariables(MobileDataLinkerList &segments) {
  for (auto &segment : segments) {
    const auto variable = heldCast<MobileSharedVariableLinker>(segment);
    if (!variable) {
      continue;
    }
    if (auto registered = _heldSharedLinker(variable->name)) {
      if (registered != variable) {
        segment = std::move(registered);
      }
    } else if (!variable->name.isEmpty()) {
      _sharedLinkers.push_back(variable);
      emit sharedLinkersChanged();
    }
  }
}

void MobileLabelCodesAndData::recanonicalizeSharedLinkers() {
  // Shapes come before the RFID content, so between two unregistered namesakes the shape's object
  // becomes the shared one.
  for (const auto &shape : _writableShapes()) {
    if (shape) {
      joinSharedVariables(shape->dataLinkers);
    }
  }
  joinSharedVariables(_rfidLinkers());
}

// Records of dynamic data.

QString MobileLabelCodesAndData::fallbackDataForShape(const MobileShape &shape) {
  switch (shape.type) {
    case MobileShapeType::barcode:
      return shape.barcodeData;
    case MobileShapeType::dataMatrix:
      return shape.dataMatrixData;
    case MobileShapeType::text:
      return shape.textContent;
    default:
      return shape.qrData;
  }
}

int MobileLabelCodesAndData::dynamicRecordCount() const {
  // The largest source decides, not the sum: a sheet of 20 rows, a serial printed 50 times and a
  // 3-page image give 50. Starting at 1 means a label without dynamic data still has one record,
  // so count - 1 is a valid index.
  int count = 1;
  for (const auto &shape : _writableShapes()) {
    if (!shape) {
      continue;
    }
    for (const auto &linker : shape->dataLinkers) {
      const MobileConstDataLinkerPtr source = mobile_data_linker::readSourceOf(linker);
      if (const auto excel = std::dynamic_pointer_cast<const MobileExcelLinker>(source)) {
        count = std::max(count, excel->rowCount());
      } else if (std::dynamic_pointer_cast<const MobileSerialLinker>(source)) {
        count = std::max(count, _editor.document().printSettings().printAmount);
      }
    }
    if (shape->type == MobileShapeType::image && shape->pdfPages.size() > 1) {
      // The page count is capped while still a size_t, because a value above INT_MAX would not
      // survive the cast.
      count = std::max(count, int(std::min<std::size_t>(shape->pdfPages.size(), std::size_t(INT_MAX))));
    }
  }
  return count;
}

QList<int> MobileLabelCodesAndData::riskyDynamicRecordIndices() const {
  QList<int> risky;
  const int count = dynamicRecordCount();
  // Judges every record, so the cost grows with the record count; jumpToNextRiskyRecord stops at
  // the first hit instead.
  for (int record = 0; record < count; ++record) {
    ++_riskyRecordEvaluations;
    if (recordIsRisky(_writableShapes(), record)) {
      risky.append(record);
    }
  }
  return risky;
}

bool MobileLabelCodesAndData::jumpToNextRiskyRecord() {
  // Forward from the previewed record, then from the start: a serial label with a
  // million labels to print stops at the first bad one instead of judging them all.
  const int count = dynamicRecordCount();
  const int from = std::clamp(_previewRecordIndex, 0, count - 1);
  for (int step = 1; step <= count; ++step) {
    // The remainder wraps the search, and the last step returns to the starting record: with 5
    // records and record 3 previewed the order is 4, 0, 1, 2, 3. A lone risky record that is
    // already previewed therefore still gives true.
    const int record = (from + step) % count;
    ++_riskyRecordEvaluations;
    if (recordIsRisky(_writableShapes(), record)) {
      setPreviewRecordIndex(record);
      return true;
    }
  }
  return false;
}
