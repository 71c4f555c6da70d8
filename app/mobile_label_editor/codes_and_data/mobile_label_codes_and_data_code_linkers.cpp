/*
 * Manages the list of data segments behind a barcode, a 2D code, a text or the RFID content.
 * Segments can be added, replaced, removed or switched to another kind, and the list is then
 * resolved to a text that is mirrored into the code's own data field. Code edits go through
 * applyCodeSegments or _resyncCodeMirror, which keep serial fields, stored data and size in step
 * with the list. One selected segment index serves both the shapes and the RFID list, so it is
 * clamped to the list at hand before use. Undo states have to be pushed before the segments
 * change.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"

#include <algorithm>

namespace {

// Text is not in this list, so the code members ignore a selected text;
// _seedFirstSegmentFromContent admits it with a test of its own.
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
    // QR, PDF417 and Han Xin codes share this field. Other shape types would land here too, so
    // callers check the type first.
    default:
      return shape.qrData;
  }
}

}  // namespace

namespace {

// Maps a segment to the kind number that the source switches use. Null and unrecognised segments
// give 0, the same as a constant, because the casts yield null for them.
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
  // Date, spreadsheet and shared variable segments have no text of their own; the empty result
  // makes callers fall back to another seed.
  return {};
}

// The default source of a kind seeded with a text.
MobileDataLinkerPtr defaultSourceOfKind(int kind, const QString &seed, int serialStep, bool increment) {
  // The seed is used for serials, inputs and constants. Switching to a date or a spreadsheet drops
  // the old text.
  switch (kind) {
    case 1: {
      auto serial = std::make_shared<MobileSerialLinker>();
      serial->serialData = seed;
      // A step of 0 or below becomes 1, so a new serial does not stand still.
      serial->step = std::clamp(serialStep, 1, 9999);
      // Mode 0 counts upwards; syncCodeSerialFieldsFromLinkers reads it back the same way.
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
    // Kinds without a case of their own become a constant that holds the seed.
    default:
      return std::make_shared<MobileConstLinker>(seed);
  }
}

// Puts the source at the selected index (appends it to an empty list); the index used.
int placeSegment(MobileDataLinkerList &segments, int selected, const MobileDataLinkerPtr &source) {
  // The empty list needs its own path: the clamp below would get an upper bound of -1, under its
  // lower bound, which is undefined.
  if (segments.empty()) {
    segments.push_back(source);
    return 0;
  }
  // Replaces and does not insert. With three segments and a selected index of 7 the last one, at
  // index 2, is overwritten.
  const int at = std::clamp(selected, 0, int(segments.size()) - 1);
  segments[std::size_t(at)] = source;
  return at;
}

// Whether a kind change leaves the current segment as it is.
bool keepsCurrentSegment(const MobileDataLinker *current, int kind, bool snapshotException) {
  if (!current || kindOfSegment(current) != kind) {
    return false;
  }
  // With the exception on, choosing the spreadsheet kind again replaces a clipboard or CSV
  // snapshot with a new spreadsheet source, while another spreadsheet segment stays. The static
  // cast holds because kind 5 is reported only after a dynamic cast to this type succeeded.
  if (snapshotException && kind == 5) {
    const auto *sheet = static_cast<const MobileExcelLinker *>(current);
    return !(sheet->isClipboardSnapshot() || sheet->isCsvSnapshot());
  }
  return true;
}

}  // namespace

using Controller = MobileLabelContentEditorController;

namespace {

// The selected element when it passes the test, else none.
template <class Accepts>
MobileShapePtr selectedShapeIf(const Controller &controller, const MobileShapeList &shapes, Accepts accepts) {
  const int index = controller.editing().selectedShapeIndex();
  if (index < 0 || index >= int(shapes.size()) || !shapes[std::size_t(index)] ||
      !accepts(shapes[std::size_t(index)]->type)) {
    return nullptr;
  }
  // Returned as a shared pointer, so the shape stays alive for the caller even if the list changes
  // meanwhile.
  return shapes[std::size_t(index)];
}

// The barcode and the QR code record an undo state when their data changes.
bool codeDataChangeIsUndoable(MobileShapeType type) {
  return type == MobileShapeType::barcode || type == MobileShapeType::qrCode;
}

// The kind change's default content when the code holds none.
QString codeFallbackData(const MobileShape &shape) {
  const QString own = codeOwnData(shape);
  if (!own.isEmpty()) {
    return own;
  }
  return shape.type == MobileShapeType::barcode || shape.type == MobileShapeType::dataMatrix
             ? QStringLiteral("12345678")
             : QStringLiteral("1234567890");
}

// A code's new segment list: the undo state is taken before the segments change, so an
// undo brings back the old segments with the old data.
void applyCodeSegments(Controller &controller, MobileShape &shape, MobileDataLinkerList segments) {
  const QString text = mobile_data_linker::resolveMobileLinkerData(segments, 0);
  // An empty text from a spreadsheet that is not loaded says nothing about the real content. The
  // stored data is then kept and not overwritten with an empty string.
  const bool keepsStored = text.isEmpty() && mobile_data_linker::hasUnloadedSpreadsheet(segments);
  // The comparison must precede the store below, which makes both texts equal. A list that
  // resolves to the stored text adds no undo state.
  if (!keepsStored && codeDataChangeIsUndoable(shape.type) && text != codeOwnData(shape)) {
    controller.document().pushUndoState();
  }
  shape.dataLinkers = std::move(segments);
  // The sync reads the segments from the shape, so the new list has to be installed before it.
  controller.codes().syncCodeSerialFieldsFromLinkers(shape);
  if (!keepsStored) {
    controller.codes().storeCodeDataWithoutUndo(shape, text);
  }
  controller.document().refreshShapes();
}

}  // namespace

// One undo state covers seeding and appending, since it is pushed before both. The resync is told
// not to record another for a barcode.
void MobileLabelCodesAndData::addLinkerToSelectedCode() {
  const MobileShapePtr shape = selectedShapeIf(_editor, _writableShapes(), takesCodeSegments);
  if (!shape) {
    return;
  }
  _editor.document().pushUndoState();
  // Turns the existing content into the first segment. Otherwise the new empty constant would be
  // the only segment and the mirrored data would become empty.
  _seedFirstSegmentFromContent(*shape);
  addLinkerToSelectedShape(std::make_shared<MobileConstLinker>());
  _resyncCodeMirror(*shape, /*recordBarcodeUndo=*/false);
}

void MobileLabelCodesAndData::removeLinkerFromSelectedCode(int index) {
  const MobileShapePtr shape = selectedShapeIf(_editor, _writableShapes(), takesCodeSegments);
  if (!shape || index < 0 || index >= int(shape->dataLinkers.size())) {
    return;
  }
  // Works on a copy, so the shape still has its old segments when applyCodeSegments pushes the
  // undo state.
  MobileDataLinkerList next = shape->dataLinkers;
  next.erase(next.begin() + index);
  const int count = int(next.size());
  // Removing one of three segments while index 2 is selected leaves two, and the selection moves
  // to 1. An emptied list selects 0.
  if (_selectedLinkerIndex >= count) {
    setSelectedLinkerIndex(std::max(0, count - 1));
  }
  applyCodeSegments(_editor, *shape, std::move(next));
}

namespace {
// Shared variables are joined on the copy, so the text resolved in applyCodeSegments already
// reflects them.
void placeCodeSource(Controller &controller, MobileShape &shape, const MobileDataLinkerPtr &source) {
  MobileDataLinkerList next = shape.dataLinkers;
  placeSegment(next, controller.codes().selectedLinkerIndexFor(shape), source);
  controller.codes().joinSharedVariables(next);
  applyCodeSegments(controller, shape, std::move(next));
}

// The kind switch of the code panels.
void switchCodeSource(Controller &controller, MobileShape &shape, int kind) {
  const MobileDataLinkerList &segments = shape.dataLinkers;
  // This raw pointer is valid only while the shape keeps its list; it is not used after
  // placeCodeSource replaces that list.
  const MobileDataLinker *current =
      segments.empty() ? nullptr
                       : segments[std::size_t(controller.codes().selectedLinkerIndexFor(shape))].get();
  if (keepsCurrentSegment(current, kind, true)) {
    return;
  }
  // The seed must be read before the segment is replaced, so that the text typed so far carries
  // over to the new kind.
  const QString seed = controller.codes().seedForSelectedLinker(shape, codeFallbackData(shape));
  placeCodeSource(controller, shape,
                  defaultSourceOfKind(kind, seed, shape.serialStep, shape.serialIncrement));
}
}  // namespace

// Does nothing if the source is null or the selected element is not a 2D code. Linear barcodes
// have their own entry point below.
void MobileLabelCodesAndData::update2dDataLinker(const MobileDataLinkerPtr &source) {
  if (const MobileShapePtr shape = selectedShapeIf(_editor, _writableShapes(), mobile_shape_type::is2dCode);
      shape && source) {
    placeCodeSource(_editor, *shape, source);
  }
}

void MobileLabelCodesAndData::updateBarcodeDataLinker(const MobileDataLinkerPtr &source) {
  const auto linear = [](MobileShapeType type) { return type == MobileShapeType::barcode; };
  if (const MobileShapePtr shape = selectedShapeIf(_editor, _writableShapes(), linear); shape && source) {
    placeCodeSource(_editor, *shape, source);
  }
}

void MobileLabelCodesAndData::set2dDataSourceType(int kind) {
  if (const MobileShapePtr shape = selectedShapeIf(_editor, _writableShapes(), mobile_shape_type::is2dCode)) {
    switchCodeSource(_editor, *shape, kind);
  }
}

void MobileLabelCodesAndData::setBarcodeDataSourceType(int kind) {
  const auto linear = [](MobileShapeType type) { return type == MobileShapeType::barcode; };
  if (const MobileShapePtr shape = selectedShapeIf(_editor, _writableShapes(), linear)) {
    switchCodeSource(_editor, *shape, kind);
  }
}

// An empty list reports 0, as a constant does, since the code then simply holds its own data.
int MobileLabelCodesAndData::getBarcodeDataSourceTypeForShape(const MobileShape &shape) const {
  return shape.dataLinkers.empty()
             ? 0
             : kindOfSegment(shape.dataLinkers[std::size_t(selectedLinkerIndexFor(shape))].get());
}

// Edits the selected segment in place through the callback. False means nothing was changed and no
// undo state was pushed; this includes a selected segment that is not a serial, even if another
// segment is one.
bool MobileLabelCodesAndData::mutateSelectedBarcodeSerialLinker(
    const std::function<void(MobileSerialLinker &)> &mutate) {
  const auto linear = [](MobileShapeType type) { return type == MobileShapeType::barcode; };
  const MobileShapePtr shape = selectedShapeIf(_editor, _writableShapes(), linear);
  if (!shape || shape->dataLinkers.empty() || !mutate) {
    return false;
  }
  auto *serial = dynamic_cast<MobileSerialLinker *>(
      shape->dataLinkers[std::size_t(selectedLinkerIndexFor(*shape))].get());
  if (!serial) {
    return false;
  }
  // Has to come before the callback, because the serial is altered directly and not replaced by a
  // new object.
  _editor.document().pushUndoState();
  mutate(*serial);
  _resyncCodeMirror(*shape, /*recordBarcodeUndo=*/false);
  return true;
}

// Clamps without writing back: a stored index of 4 reads as 1 for a shape with two segments and is
// still 4 for the next caller.
int MobileLabelCodesAndData::selectedLinkerIndexFor(const MobileShape &shape) const {
  return shape.dataLinkers.empty() ? 0
                                   : std::clamp(_selectedLinkerIndex, 0, int(shape.dataLinkers.size()) - 1);
}

// An existing segment list is never touched, and empty content creates no segment, so callers can
// run this before each append.
void MobileLabelCodesAndData::_seedFirstSegmentFromContent(MobileShape &shape) {
  if (!shape.dataLinkers.empty() || (shape.type != MobileShapeType::text && !takesCodeSegments(shape.type))) {
    return;
  }
  const QString content = shape.type == MobileShapeType::text ? shape.textContent : codeOwnData(shape);
  if (content.isEmpty()) {
    return;
  }
  // A shape already marked as serial keeps counting: its content becomes the start value, with its
  // own step and direction.
  if (shape.isSerial) {
    shape.dataLinkers.push_back(defaultSourceOfKind(1, content, shape.serialStep, shape.serialIncrement));
  } else {
    shape.dataLinkers.push_back(std::make_shared<MobileConstLinker>(content));
  }
}

// The fallback is usually the data of the whole code. With several segments it would repeat the
// neighbours' text inside one segment, so a fixed digit string is used instead when the selected
// one has no text of its own.
QString MobileLabelCodesAndData::seedForSelectedLinker(const MobileShape &shape,
                                                       const QString &fallback) const {
  if (shape.dataLinkers.empty()) {
    return fallback;
  }
  const QString own = segmentOwnText(shape.dataLinkers[std::size_t(selectedLinkerIndexFor(shape))].get());
  if (!own.isEmpty()) {
    return own;
  }
  return shape.dataLinkers.size() > 1 ? QStringLiteral("12345678") : fallback;
}

// The first serial in the list decides; later ones are ignored. Without a serial only the flag is
// cleared, and step and direction keep their last values.
void MobileLabelCodesAndData::syncCodeSerialFieldsFromLinkers(MobileShape &shape) {
  for (const auto &linker : shape.dataLinkers) {
    const MobileConstDataLinkerPtr source = mobile_data_linker::readSourceOf(linker);
    if (const auto serial = std::dynamic_pointer_cast<const MobileSerialLinker>(source)) {
      shape.isSerial = true;
      shape.serialStep = std::clamp(serial->step, 1, 9999);
      shape.serialIncrement = serial->stepMode == 0;
      return;
    }
  }
  shape.isSerial = false;
}

// Brings the code's stored data in line with its segments after they were edited in place. The
// serial fields are updated first, so they are right even when the unloaded spreadsheet case
// returns early.
void MobileLabelCodesAndData::_resyncCodeMirror(MobileShape &shape, bool recordBarcodeUndo) {
  syncCodeSerialFieldsFromLinkers(shape);
  const QString text = mobile_data_linker::resolveMobileLinkerData(shape.dataLinkers, 0);
  if (text.isEmpty() && mobile_data_linker::hasUnloadedSpreadsheet(shape.dataLinkers)) {
    return;
  }
  if (shape.type == MobileShapeType::barcode) {
    if (recordBarcodeUndo) {
      // Takes only the text and no shape, so the shape passed in has to be the selected one on
      // this path.
      updateSelectedBarcodeData(text);
      return;
    }
    storeCodeDataWithoutUndo(shape, text);
    _editor.document().refreshShapes();
  } else if (mobile_shape_type::is2dCode(shape.type)) {
    _sync2dData(shape, text);
  }
}

// Neither pushes an undo state nor refreshes the shapes; the callers do both where needed. Barcode
// and QR code compare first, because a changed text also alters their size.
void MobileLabelCodesAndData::storeCodeDataWithoutUndo(MobileShape &shape, const QString &text) {
  switch (shape.type) {
    case MobileShapeType::barcode:
      if (shape.barcodeData != text) {
        shape.barcodeData = text;
        // The position is constrained last, once the width has been snapped and raised to its
        // minimum.
        snapBarcodeWidthForShape(shape);
        ensureBarcodeMinimumWidth(shape, previewDataForShape(shape));
        _editor.editing().constrainShapeInPlace(shape);
      }
      break;
    case MobileShapeType::qrCode:
      if (shape.qrData != text) {
        shape.qrData = text;
        resizeQrToModules(shape);
      }
      break;
    case MobileShapeType::dataMatrix:
      shape.dataMatrixData = text;
      break;
    case MobileShapeType::pdf417:
    case MobileShapeType::hanxinCode:
      shape.qrData = text;
      break;
    default:
      break;
  }
}

// Like the barcode path with undo, these updates receive only the text, so the shape has to be the
// selected one.
void MobileLabelCodesAndData::_sync2dData(MobileShape &shape, const QString &text) {
  switch (shape.type) {
    case MobileShapeType::pdf417:
      updateSelectedPdf417Data(text);
      break;
    case MobileShapeType::hanxinCode:
      updateSelectedHanxinCodeData(text);
      break;
    case MobileShapeType::dataMatrix:
      updateSelectedDataMatrixData(text);
      break;
    case MobileShapeType::qrCode:
      updateSelectedQrCodeData(text);
      break;
    default:
      break;
  }
}

// The RFID list belongs to no shape, so no selected element is needed. Shared variables are joined
// before the resync, which has to see the final list.
void MobileLabelCodesAndData::updateRfidDataLinker(const MobileDataLinkerPtr &source) {
  if (!source) {
    return;
  }
  placeSegment(_rfidLinkers(), _selectedRfidLinkerIndex(), source);
  joinSharedVariables(_rfidLinkers());
  resyncRfidMirror(true);
}

int MobileLabelCodesAndData::_selectedRfidLinkerIndex() const {
  const MobileDataLinkerList &segments = rfidDataLinkers();
  return segments.empty() ? 0 : std::clamp(_selectedLinkerIndex, 0, int(segments.size()) - 1);
}

// Tries the segment's own text, then a fixed sample if there are several segments, then the raw
// RFID data. The raw data is skipped for several segments, where it may already combine them.
QString MobileLabelCodesAndData::_seedForSelectedRfidLinker() const {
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

void MobileLabelCodesAndData::setRfidDataSourceType(int kind) {
  const MobileDataLinkerList &segments = rfidDataLinkers();
  const MobileDataLinker *current =
      segments.empty() ? nullptr : segments[std::size_t(_selectedRfidLinkerIndex())].get();
  // Snapshots get no special treatment here: a spreadsheet segment stays as it is when its kind is
  // chosen again.
  if (keepsCurrentSegment(current, kind, false)) {
    return;
  }
  // There is no shape to take serial settings from, so a new serial starts with step 1, counting
  // up.
  updateRfidDataLinker(defaultSourceOfKind(kind, _seedForSelectedRfidLinker(), 1, true));
}

void MobileLabelCodesAndData::addRfidDataLinker() {
  MobileDataLinkerList &segments = _rfidLinkers();
  segments.push_back(std::make_shared<MobileConstLinker>());
  // The new empty segment becomes the selected one, so a following kind switch or source update
  // applies to it.
  setSelectedLinkerIndex(int(segments.size()) - 1);
  resyncRfidMirror(true);
}

void MobileLabelCodesAndData::removeRfidDataLinker(int index) {
  MobileDataLinkerList &segments = _rfidLinkers();
  if (index < 0 || index >= int(segments.size())) {
    return;
  }
  // Erases directly in the RFID list, without the copy that the code version needs for its undo
  // state.
  segments.erase(segments.begin() + index);
  const int count = int(segments.size());
  if (_selectedLinkerIndex >= count) {
    setSelectedLinkerIndex(std::max(0, count - 1));
  }
  resyncRfidMirror(true);
}

// Only appends, selects and refreshes, for whatever element is selected. It pushes no undo state
// and does not update the code's stored data, so callers such as addLinkerToSelectedCode do this
// around it.
void MobileLabelCodesAndData::addLinkerToSelectedShape(const MobileDataLinkerPtr &source) {
  if (!source || _editor.editing().selectedShapeIndex() < 0 ||
      _editor.editing().selectedShapeIndex() >= int(_writableShapes().size())) {
    return;
  }
  MobileShape &shape = *_writableShapes()[std::size_t(_editor.editing().selectedShapeIndex())];
  shape.dataLinkers.push_back(source);
  joinSharedVariables(shape.dataLinkers);
  setSelectedLinkerIndex(int(shape.dataLinkers.size()) - 1);
  _editor.document().refreshShapes();
}

// The position is given by the caller and must exist; the selected segment index is neither used
// nor moved.
void MobileLabelCodesAndData::replaceLinkerInSelectedShape(int index, const MobileDataLinkerPtr &source) {
  if (!source || _editor.editing().selectedShapeIndex() < 0 ||
      _editor.editing().selectedShapeIndex() >= int(_writableShapes().size())) {
    return;
  }
  MobileShape &shape = *_writableShapes()[std::size_t(_editor.editing().selectedShapeIndex())];
  if (index < 0 || index >= int(shape.dataLinkers.size())) {
    return;
  }
  shape.dataLinkers[std::size_t(index)] = source;
  joinSharedVariables(shape.dataLinkers);
  _editor.document().refreshShapes();
}

// Works on the segment list alone. In contrast to removeLinkerFromSelectedCode it neither pushes
// an undo state nor resolves the stored data again.
void MobileLabelCodesAndData::removeLinkerFromSelectedShape(int index) {
  if (_editor.editing().selectedShapeIndex() < 0 ||
      _editor.editing().selectedShapeIndex() >= int(_writableShapes().size())) {
    return;
  }
  MobileShape &shape = *_writableShapes()[std::size_t(_editor.editing().selectedShapeIndex())];
  if (index < 0 || index >= int(shape.dataLinkers.size())) {
    return;
  }
  shape.dataLinkers.erase(shape.dataLinkers.begin() + index);
  const int count = int(shape.dataLinkers.size());
  if (_selectedLinkerIndex >= count) {
    setSelectedLinkerIndex(std::max(0, count - 1));
  }
  _editor.document().refreshShapes();
}

void MobileLabelCodesAndData::addConstSegmentToSelectedText() {
  const MobileShape *selected = _editor.editing().selectedTextShape();
  // The editor offers the text only as a pointer to const, so the writable entry is found by
  // comparing addresses.
  const auto held = std::find_if(_writableShapes().begin(), _writableShapes().end(),
                                 [selected](const MobileShapePtr &shape) { return shape.get() == selected; });
  // The null test is needed beside the search result, since an empty slot in the list would match
  // a null selection.
  if (!selected || held == _writableShapes().end()) {
    return;
  }
  _editor.document().pushUndoState();
  // Seeding first keeps the present text: "Hello" becomes the first segment and the new empty
  // constant the second.
  _seedFirstSegmentFromContent(**held);
  addLinkerToSelectedShape(std::make_shared<MobileConstLinker>());
}
