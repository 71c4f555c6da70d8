/*
 * Adds, replaces and removes the data segments, called linkers, that supply the content of codes,
 * text shapes and the RFID data. One _selectedLinkerIndex serves the shape lists and the RFID list
 * alike, so removals pull it back into range and lookups clamp it. Edits of codes end in
 * _resyncShapeDataFromLinkers and edits of RFID data in _resyncRfidMirror, while the general shape
 * methods only refresh. Changing a segment's kind builds a default source seeded with existing
 * text and passes it to the matching update method.
 */
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"

#include <algorithm>

namespace {

bool takesCodeSegments(MobileShapeType type) {
  switch (type) {
    case MobileShapeType::barcode:
    case MobileShapeType::qrCode:
    case MobileShapeType::dataMatrix:
    case MobileShapeType::pdf417:
    case MobileShapeType::hanxinCode:
      return true;
    default:
      return false;
  }
}

// The code's own data, before it has segments.
QString codeOwnData(const MobileShape &shape) {
  switch (shape.type) {
    case MobileShapeType::barcode:
      return shape.barcodeData;
    case MobileShapeType::dataMatrix:
      return shape.dataMatrixData;
    // QR, PDF417 and Han Xin codes share the qrData field.
    default:
      return shape.qrData;
  }
}

}  // namespace

// Appends an empty constant and selects it. A code that holds "ABC" but has no segments ends with
// two, "ABC" and the empty one, with index 1 selected.
void MobileLabelContentEditorController::addLinkerToSelectedCode() {
  if (_selectedShapeIndex < 0 || _selectedShapeIndex >= int(_shapes.size())) {
    return;
  }
  const MobileShapePtr shape = _shapes[std::size_t(_selectedShapeIndex)];
  if (!shape || !takesCodeSegments(shape->type)) {
    return;
  }
  pushUndoState();
  // Keeps the text typed before there were segments: without this step the new list would hold
  // only the empty constant when the data is resynced from it.
  if (shape->dataLinkers.empty()) {
    const QString own = codeOwnData(*shape);
    if (!own.isEmpty()) {
      shape->dataLinkers.push_back(std::make_shared<MobileConstLinker>(own));
    }
  }
  shape->dataLinkers.push_back(std::make_shared<MobileConstLinker>());
  setSelectedLinkerIndex(int(shape->dataLinkers.size()) - 1);
  _resyncShapeDataFromLinkers(*shape);
  refreshShapes();
}

// Ignores an index outside the list, so a late call for a segment already gone does nothing.
void MobileLabelContentEditorController::removeLinkerFromSelectedCode(int index) {
  if (_selectedShapeIndex < 0 || _selectedShapeIndex >= int(_shapes.size())) {
    return;
  }
  const MobileShapePtr shape = _shapes[std::size_t(_selectedShapeIndex)];
  if (!shape || !takesCodeSegments(shape->type) || index < 0 || index >= int(shape->dataLinkers.size())) {
    return;
  }
  shape->dataLinkers.erase(shape->dataLinkers.begin() + index);
  const int count = int(shape->dataLinkers.size());
  // Only an index past the end is moved: with three segments and index 2 selected, a removal
  // leaves two and selects 1. An emptied list gives 0, not -1.
  if (_selectedLinkerIndex >= count) {
    setSelectedLinkerIndex(std::max(0, count - 1));
  }
  _resyncShapeDataFromLinkers(*shape);
  refreshShapes();
}

namespace {

// The types of takesCodeSegments without the linear barcode.
bool is2dCode(MobileShapeType type) {
  return type == MobileShapeType::qrCode || type == MobileShapeType::dataMatrix ||
         type == MobileShapeType::pdf417 || type == MobileShapeType::hanxinCode;
}

// These numbers are the kinds that defaultSourceOfKind takes, so both must change together. A
// constant gives 0, and so does a null pointer, as the casts then fail.
int kindOfSegment(const MobileDataLinker *linker) {
  if (dynamic_cast<const MobileExcelLinker *>(linker)) {
    return 5;
  }
  if (dynamic_cast<const MobileSharedVariableLinker *>(linker)) {
    return 4;
  }
  if (dynamic_cast<const MobileInputLinker *>(linker)) {
    return 3;
  }
  if (dynamic_cast<const MobileDateTimeLinker *>(linker)) {
    return 2;
  }
  if (dynamic_cast<const MobileSerialLinker *>(linker)) {
    return 1;
  }
  return 0;
}

// A segment's own text: a constant's text, a serial's start, an input's default.
QString segmentOwnText(const MobileDataLinker *linker) {
  if (const auto *c = dynamic_cast<const MobileConstLinker *>(linker)) {
    return c->constData;
  }
  if (const auto *s = dynamic_cast<const MobileSerialLinker *>(linker)) {
    return s->serialData;
  }
  if (const auto *i = dynamic_cast<const MobileInputLinker *>(linker)) {
    return i->defaultValue;
  }
  // Date, spreadsheet and shared variable sources have no text of their own; the empty result
  // makes callers look for another seed.
  return {};
}

// The default source of a kind seeded with a text.
MobileDataLinkerPtr defaultSourceOfKind(int kind, const QString &seed, int serialStep, bool increment) {
  // Kinds 2 and 5 ignore the seed. Kind 4 has no case, so it yields a constant like an unknown
  // number.
  switch (kind) {
    case 1: {
      auto serial = std::make_shared<MobileSerialLinker>();
      serial->serialData = seed;
      // Keeps the step positive and bounded: 0 becomes 1 and 20000 becomes 9999.
      serial->step = std::clamp(serialStep, 1, 9999);
      serial->stepMode = increment ? 0 : 1;
      return serial;
    }
    case 2:
      return MobileDateTimeLinker::withUiLocaleDefaults();
    case 3: {
      auto input = std::make_shared<MobileInputLinker>(QString(), seed);
      input->requiredInput = true;
      return input;
    }
    case 5:
      return std::make_shared<MobileExcelLinker>();
    default:
      return std::make_shared<MobileConstLinker>(seed);
  }
}

// Puts the source at the selected index (appends it to an empty list); the index used.
int placeSegment(MobileDataLinkerList &segments, int selected, const MobileDataLinkerPtr &source) {
  if (segments.empty()) {
    segments.push_back(source);
    return 0;
  }
  // Replaces and never inserts here. The clamp covers an index left over from a longer list: 5 in
  // a list of two replaces the segment at 1.
  const int at = std::clamp(selected, 0, int(segments.size()) - 1);
  segments[std::size_t(at)] = source;
  return at;
}

// Whether a kind change leaves the current segment as it is.
bool keepsCurrentSegment(const MobileDataLinker *current, int kind, bool snapshotException) {
  // With no current segment nothing can be kept, so a source is built even for kind 0, which a
  // null pointer would otherwise match.
  if (!current || kindOfSegment(current) != kind) {
    return false;
  }
  // Choosing the spreadsheet kind again replaces a clipboard or CSV snapshot with a fresh source,
  // while another spreadsheet source stays. The static cast holds because kind 5 was found by a
  // dynamic cast to this type.
  if (snapshotException && kind == 5) {
    const auto *sheet = static_cast<const MobileExcelLinker *>(current);
    return !(sheet->isClipboardSnapshot() || sheet->isCsvSnapshot());
  }
  return true;
}

}  // namespace

// Puts the source in place of the selected segment, or makes it the first one. It works on a copy
// of the list, so the joined text can be compared while the shape still holds its old state.
void MobileLabelContentEditorController::update2dDataLinker(const MobileDataLinkerPtr &source) {
  if (!source || _selectedShapeIndex < 0 || _selectedShapeIndex >= int(_shapes.size())) {
    return;
  }
  const MobileShapePtr shape = _shapes[std::size_t(_selectedShapeIndex)];
  if (!shape || !is2dCode(shape->type)) {
    return;
  }
  MobileDataLinkerList next = shape->dataLinkers;
  placeSegment(next, _selectedLinkerIndex, source);
  // Joined for record 0, only to see whether the text changes; the stored data is set by the
  // resync below.
  const QString joined = mobile_data_linker::resolveMobileLinkerData(next, 0);
  const QString before = shape->type == MobileShapeType::dataMatrix ? shape->dataMatrixData : shape->qrData;
  // A QR code's new text is one undo step; the other codes store theirs without one.
  if (shape->type == MobileShapeType::qrCode && joined != before) {
    pushUndoState();
  }
  // Must follow the undo state, which has to capture the old list.
  shape->dataLinkers = std::move(next);
  _resyncShapeDataFromLinkers(*shape);
  refreshShapes();
}

// Does nothing when the selected segment already has this kind, apart from the snapshot case, so
// its settings survive a repeated choice.
void MobileLabelContentEditorController::set2dDataSourceType(int kind) {
  if (_selectedShapeIndex < 0 || _selectedShapeIndex >= int(_shapes.size())) {
    return;
  }
  const MobileShapePtr shape = _shapes[std::size_t(_selectedShapeIndex)];
  if (!shape || !is2dCode(shape->type)) {
    return;
  }
  const MobileDataLinkerList &segments = shape->dataLinkers;
  const MobileDataLinker *current =
      segments.empty()
          ? nullptr
          : segments[std::size_t(std::clamp(_selectedLinkerIndex, 0, int(segments.size()) - 1))].get();
  if (keepsCurrentSegment(current, kind, true)) {
    return;
  }
  // The segment's own text comes first, so a constant "77" turned into a serial starts at "77". A
  // missing segment gives an empty text here.
  QString seed = segmentOwnText(current);
  if (seed.isEmpty()) {
    // With several segments the code's text is the joined whole and no fit seed for one of them,
    // so a sample number is used.
    if (segments.size() >= 2) {
      seed = QStringLiteral("12345678");
    } else if (shape->type == MobileShapeType::dataMatrix) {
      seed = shape->dataMatrixData.isEmpty() ? QStringLiteral("12345678") : shape->dataMatrixData;
    } else {
      seed = shape->qrData.isEmpty() ? QStringLiteral("1234567890") : shape->qrData;
    }
  }
  // The undo state, the resync and the refresh all happen in this call.
  update2dDataLinker(defaultSourceOfKind(kind, seed, shape->serialStep, shape->serialIncrement));
}

// Writes straight into the controller's RFID list, as there is no shape to select; the mirror is
// resynced afterwards.
void MobileLabelContentEditorController::updateRfidDataLinker(const MobileDataLinkerPtr &source) {
  if (!source) {
    return;
  }
  placeSegment(rfidDataLinkers(), _selectedLinkerIndex, source);
  _resyncRfidMirror(true);
}

// Returns 0 for an empty list too, so callers must test for that before they index with it.
int MobileLabelContentEditorController::_selectedRfidLinkerIndex() const {
  const MobileDataLinkerList &segments = rfidDataLinkers();
  return segments.empty() ? 0 : std::clamp(_selectedLinkerIndex, 0, int(segments.size()) - 1);
}

// Tries the segment's own text, then the raw RFID data, then a sample. The raw data is skipped
// when there are several segments, because it cannot stand for just one.
QString MobileLabelContentEditorController::_seedForSelectedRfidLinker() const {
  const MobileDataLinkerList &segments = rfidDataLinkers();
  if (!segments.empty()) {
    const QString own = segmentOwnText(segments[std::size_t(_selectedRfidLinkerIndex())].get());
    if (!own.isEmpty()) {
      return own;
    }
    if (segments.size() > 1) {
      return QStringLiteral("123ABC");
    }
  }
  const QString raw = rfidRawData();
  return raw.isEmpty() ? QStringLiteral("123ABC") : raw;
}

// Unlike the 2D codes, a spreadsheet snapshot is kept when its kind is chosen again. There is no
// shape to read serial settings from, so a serial starts with step 1, counting up.
void MobileLabelContentEditorController::setRfidDataSourceType(int kind) {
  const MobileDataLinkerList &segments = rfidDataLinkers();
  const MobileDataLinker *current =
      segments.empty() ? nullptr : segments[std::size_t(_selectedRfidLinkerIndex())].get();
  if (keepsCurrentSegment(current, kind, false)) {
    return;
  }
  updateRfidDataLinker(defaultSourceOfKind(kind, _seedForSelectedRfidLinker(), 1, true));
}

// The new constant is empty and becomes the selected segment.
void MobileLabelContentEditorController::addRfidDataLinker() {
  MobileDataLinkerList &segments = rfidDataLinkers();
  segments.push_back(std::make_shared<MobileConstLinker>());
  setSelectedLinkerIndex(int(segments.size()) - 1);
  _resyncRfidMirror(true);
}

void MobileLabelContentEditorController::removeRfidDataLinker(int index) {
  MobileDataLinkerList &segments = rfidDataLinkers();
  if (index < 0 || index >= int(segments.size())) {
    return;
  }
  segments.erase(segments.begin() + index);
  const int count = int(segments.size());
  // The same rule as for codes: the index moves only when it points past the end.
  if (_selectedLinkerIndex >= count) {
    setSelectedLinkerIndex(std::max(0, count - 1));
  }
  _resyncRfidMirror(true);
}

// Takes a ready source for a shape of whatever type. It pushes no undo state and resyncs no code
// data, so a caller that needs either must see to it, as addConstSegmentToSelectedText does for
// undo.
void MobileLabelContentEditorController::addLinkerToSelectedShape(const MobileDataLinkerPtr &source) {
  if (!source || _selectedShapeIndex < 0 || _selectedShapeIndex >= int(_shapes.size())) {
    return;
  }
  MobileShape &shape = *_shapes[std::size_t(_selectedShapeIndex)];
  shape.dataLinkers.push_back(source);
  setSelectedLinkerIndex(int(shape.dataLinkers.size()) - 1);
  refreshShapes();
}

// Works on the given index, not on the selected one, and ignores an index outside the list instead
// of clamping it.
void MobileLabelContentEditorController::replaceLinkerInSelectedShape(int index,
                                                                      const MobileDataLinkerPtr &source) {
  if (!source || _selectedShapeIndex < 0 || _selectedShapeIndex >= int(_shapes.size())) {
    return;
  }
  MobileShape &shape = *_shapes[std::size_t(_selectedShapeIndex)];
  if (index < 0 || index >= int(shape.dataLinkers.size())) {
    return;
  }
  shape.dataLinkers[std::size_t(index)] = source;
  refreshShapes();
}

void MobileLabelContentEditorController::removeLinkerFromSelectedShape(int index) {
  if (_selectedShapeIndex < 0 || _selectedShapeIndex >= int(_shapes.size())) {
    return;
  }
  MobileShape &shape = *_shapes[std::size_t(_selectedShapeIndex)];
  if (index < 0 || index >= int(shape.dataLinkers.size())) {
    return;
  }
  shape.dataLinkers.erase(shape.dataLinkers.begin() + index);
  const int count = int(shape.dataLinkers.size());
  if (_selectedLinkerIndex >= count) {
    setSelectedLinkerIndex(std::max(0, count - 1));
  }
  refreshShapes();
}

// Existing text becomes the first segment before the empty constant is added. Serial text "0001"
// with step 2, counting up, turns into a serial source with the same start and step, so it goes on
// counting.
void MobileLabelContentEditorController::addConstSegmentToSelectedText() {
  MobileShape *shape = selectedTextShape();
  if (!shape) {
    return;
  }
  // Taken here, before the conversion, so one undo brings back the text without segments.
  pushUndoState();
  if (shape->dataLinkers.empty() && !shape->textContent.isEmpty()) {
    if (shape->isSerial) {
      auto serial = std::make_shared<MobileSerialLinker>();
      serial->serialData = shape->textContent;
      serial->step = std::clamp(shape->serialStep, 1, 9999);
      serial->stepMode = shape->serialIncrement ? 0 : 1;
      shape->dataLinkers.push_back(serial);
    } else {
      shape->dataLinkers.push_back(std::make_shared<MobileConstLinker>(shape->textContent));
    }
  }
  // Appends the constant, selects it and refreshes.
  addLinkerToSelectedShape(std::make_shared<MobileConstLinker>());
}
