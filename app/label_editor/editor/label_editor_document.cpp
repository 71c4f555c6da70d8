// The editor's document file: the merge base, the entries kept for the next save, and
// the save itself.
#include "core/logger.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_document_source.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/link_information.h"
#include "label_editor/services/data_linking_serialization.h"
#include "label_editor/services/rfid_password_codec.h"
#include "label_editor/services/rfid_serialization.h"
#include "label_editor/services/serialization_manager.h"
#include "label_editor/utils/barcode_editor.h"
#include "printers/old_printer_dpi.h"

#include <nlohmann/json.hpp>

#include <QPointer>

#include <exception>

// Creates the source on first use, also from const methods such as serializeCurrentState, so
// callers never meet a null one.
LabelDocumentSource &LabelEditorController::documentSource() const {
  if (!_documentSource)
    _documentSource = std::make_unique<LabelDocumentSource>();
  return *_documentSource;
}

void LabelEditorController::rememberSerializedSource(const nlohmann::ordered_json &map) {
  documentSource().mergeBase = SerializationManager::deepCopyJsonMap(map);
}

void LabelEditorController::rememberSerializedSource(nlohmann::ordered_json &&map) {
  documentSource().mergeBase = SerializationManager::deepCopyJsonMap(std::move(map));
}

// An entry whose uuid is already kept is passed over, and the first copy wins, so the next save
// does not get it twice. Entries without a usable uuid cannot be told apart and are all kept. Two
// entries with the uuid "a1" thus leave one, while two without a uuid leave two.
void LabelEditorController::rememberUnsupportedWidget(const nlohmann::ordered_json &entry) {
  auto &preserved = documentSource().preservedEntries;
  const auto uuid = entry.is_object() ? entry.find("uuid") : entry.end();
  if (entry.is_object() && uuid != entry.end() && uuid->is_string() &&
      !uuid->get_ref<const std::string &>().empty())
    for (const auto &kept : preserved)
      if (kept.is_object() && kept.value("uuid", nlohmann::ordered_json()) == *uuid)
        return;
  preserved.push_back(SerializationManager::deepCopyJsonMap(entry));
}

void LabelEditorController::clearPreservedSerializedSource() {
  documentSource().mergeBase.reset();
  documentSource().preservedEntries.clear();
}

// The pointer leads into the document source and holds only until the base is next replaced or
// cleared; null means there is none.
const nlohmann::ordered_json *LabelEditorController::mergeBase() const {
  const auto &base = documentSource().mergeBase;
  return base ? &*base : nullptr;
}

const std::vector<nlohmann::ordered_json> &LabelEditorController::preservedEntries() const {
  return documentSource().preservedEntries;
}

// The zoom, direction, fonts and tphDpi are put in after the manager's own map, so they win over
// keys of the same name. updateLabelEditorSetting reads zoom and printDirection back under these
// names. tphDpi carries the index, not the resolution.
nlohmann::ordered_json LabelEditorController::buildLabelSettingMap() const {
  nlohmann::ordered_json map = _settingsManager.toJson();
  map["zoom"] = _zoom;
  map["printDirection"] = printDirection;
  nlohmann::ordered_json fonts = nlohmann::ordered_json::array();
  for (const QString &family : _settingsManager.serializableFonts())
    fonts.push_back(family.toStdString());
  map["fonts"] = std::move(fonts);
  map["tphDpi"] = _tphDpiIndex;
  return map;
}

nlohmann::ordered_json LabelEditorController::serializeCurrentState() const {
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();
  for (const auto &element : _widgetManager.labelItemsDisplay)
    if (element)
      entries.push_back(element->returnCopyValues());
  const LabelDocumentSource &source = documentSource();
  return SerializationManager::serializeLabelEditor(
      DataLinkingSerialization::serializeDataLinking(_dataLinker), buildLabelSettingMap(), source.mergeBase,
      source.preservedEntries, std::move(entries), RFIDSerialization::serializeRFID(_rfidDataLinking));
}

QCoro::Task<void> LabelEditorController::saveLabelEditorFile() {
  QPointer<LabelEditorController> self(this);
  // The state is taken once, before the first wait. Edits made while the file is being written are
  // not in it, so the merge base set afterwards matches what was written. If the write throws, the
  // old base stays.
  nlohmann::ordered_json merged = serializeCurrentState();
  const std::string text = SerializationManager::encodeLabelJson(RfidPasswordCodec::encryptTree(merged));
  auto write = _computerFiles.writeToCurrentFile(QString::fromStdString(text));
  co_await std::move(write);
  // The merge base moves on only once the file holds the new text.
  if (self)
    self->rememberSerializedSource(merged);
}

namespace label_editor_document {
// The editor went away, or a newer restore took over.
bool restoreCancelled(const QPointer<LabelEditorController> &editor,
                      const std::function<bool()> &isCancelled) {
  // An empty isCancelled counts as not cancelled; calling an empty std::function would throw.
  return !editor || (isCancelled && isCancelled());
}
}  // namespace label_editor_document

QCoro::Task<void> LabelEditorController::restoreFromSnapshot(nlohmann::ordered_json snapshot,
                                                             std::function<bool()> isCancelled) {
  QPointer<LabelEditorController> self(this);
  _computerFiles.beginTabRestore();
  std::exception_ptr failure;
  try {
    auto inner = _restoreFromSnapshotInner(std::move(snapshot), std::move(isCancelled));
    co_await std::move(inner);
  } catch (...) {
    // Held back so that endTabRestore runs first; the caller still gets the same exception
    // afterwards.
    failure = std::current_exception();
  }
  // The depth goes down on every path, or the tab could never be marked unsaved again.
  if (self)
    self->_computerFiles.endTabRestore();
  if (failure)
    std::rethrow_exception(failure);
}

QCoro::Task<void> LabelEditorController::_restoreFromSnapshotInner(nlohmann::ordered_json snapshot,
                                                                   std::function<bool()> isCancelled) {
  using Json = nlohmann::ordered_json;
  QPointer<LabelEditorController> self(this);
  clearLabelItems();
  clearSelection();
  const auto setting = snapshot.find("labelsetting");
  if (setting == snapshot.end() || !setting->is_object())
    throw LabelDocumentFormatError("the snapshot has no label settings");
  updateLabelEditorSetting(*setting);
  if (const auto linking = snapshot.find("dataLinking"); linking != snapshot.end() && linking->is_object())
    DataLinkingSerialization::deserializeDataLinking(*linking, _dataLinker);
  // Read where they are: the snapshot is this restore's own copy and stays unchanged.
  static const Json noEntries = Json::array();
  // A missing or null list reads as an empty one, and the static array gives the pointer something
  // to refer to. Another kind of value is refused.
  const Json *entries = &noEntries;
  if (const auto found = snapshot.find("widgetobjects"); found != snapshot.end() && !found->is_null()) {
    if (!found->is_array())
      throw LabelDocumentFormatError("the snapshot's elements are not a list");
    entries = &*found;
  }
  int dropped = 0;
  for (const Json &entry : *entries) {
    // Asked before each element, since each one is awaited and a newer restore can take over
    // meanwhile. A cancelled restore leaves without touching the merge base.
    if (label_editor_document::restoreCancelled(self, isCancelled))
      co_return;
    if (!entry.is_object())
      throw LabelDocumentFormatError("an element of the snapshot is not a map");
    auto restore = BarcodeManager::generateWidgetFromFile(entry, this);
    const WidgetLoadOutcome outcome = co_await std::move(restore);
    // After the last element the notice below is reached before the next cancel check, so an
    // editor destroyed during the wait has to be caught here.
    if (!self)
      co_return;
    if (outcome == WidgetLoadOutcome::dropped)
      ++dropped;
  }
  if (dropped > 0) {
    Logger::error(QStringLiteral("[LabelEditorController.restoreFromSnapshot] 有 ") +
                  QString::number(dropped) + QStringLiteral(" 个组件无法还原且无法透传，已跳过"));
    _notifySnapshotRepair(
        i18n::tr(QStringLiteral("widgetsSkippedOnLoad"), {{QStringLiteral("n"), QString::number(dropped)}}));
  }
  if (label_editor_document::restoreCancelled(self, isCancelled))
    co_return;
  // Needs the whole element list, so it waits for the loop to finish. It points each element's
  // links at this editor's own linker.
  rebindDataLinks();
  if (const auto rfid = snapshot.find("rfid"); rfid != snapshot.end() && rfid->is_object())
    RFIDSerialization::deserializeRFID(*rfid, _rfidDataLinking);
  // Moved only now: the settings, the element list and the rfid part were all read in place from
  // the snapshot until here.
  rememberSerializedSource(std::move(snapshot));
  emit changed();
}

// A text already shown is not shown again while the document source remembers it. Two restores
// that each drop two elements give one toast; a third that drops three makes a new text and shows
// another.
void LabelEditorController::_notifySnapshotRepair(const QString &message) {
  QSet<QString> &shown = documentSource().shownSnapshotRepairs;
  if (shown.contains(message))
    return;
  shown.insert(message);
  label_editor_notices::showErrorToast(message);
}

void LabelEditorController::rebindDataLinks() {
  for (const auto &element : _widgetManager.labelItemsDisplay)
    if (element)
      for (const auto &link : element->dataLinkers())
        if (link)
          link->setDataLinker(&_dataLinker);
}

// Adapts the module width of linear and two-dimensional codes to another print resolution; other
// elements stay as they are. Equal or non-positive resolutions change nothing, which also keeps a
// zero out of the scaling.
void LabelEditorController::rescaleBarcodes(int newDpi, int oldDpi) {
  if (newDpi <= 0 || oldDpi <= 0 || newDpi == oldDpi)
    return;
  // A copy: a module width change must not disturb the walk.
  const auto elements = _widgetManager.labelItemsDisplay;
  for (const auto &element : elements) {
    // Casting a null element gives null, so an empty entry falls through both branches.
    if (auto *linear = dynamic_cast<Barcode1DController *>(element.get()))
      linear->updateXDimension(old_printer_dpi::scaledModuleWidth(newDpi, oldDpi, linear->xDimension()),
                               false);
    else if (auto *matrix = dynamic_cast<Barcode2DController *>(element.get()))
      matrix->updateXDimension(old_printer_dpi::scaledModuleWidth(newDpi, oldDpi, matrix->xDimension()),
                               false);
  }
}
