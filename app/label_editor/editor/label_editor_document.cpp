// The editor's document file: the merge base, the entries kept for the next save, and
// the save itself.
#include "label_editor/editor/label_document_source.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/services/data_linking_serialization.h"
#include "label_editor/services/rfid_password_codec.h"
#include "label_editor/services/rfid_serialization.h"
#include "label_editor/services/serialization_manager.h"

#include <nlohmann/json.hpp>

LabelDocumentSource &LabelEditorController::documentSource() const {
  if (!_documentSource)
    _documentSource = std::make_unique<LabelDocumentSource>();
  return *_documentSource;
}

void LabelEditorController::rememberSerializedSource(const nlohmann::ordered_json &map) {
  documentSource().mergeBase = SerializationManager::deepCopyJsonMap(map);
}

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

const nlohmann::ordered_json *LabelEditorController::mergeBase() const {
  const auto &base = documentSource().mergeBase;
  return base ? &*base : nullptr;
}

const std::vector<nlohmann::ordered_json> &LabelEditorController::preservedEntries() const {
  return documentSource().preservedEntries;
}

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
  nlohmann::ordered_json merged = serializeCurrentState();
  const std::string text = SerializationManager::encodeLabelJson(RfidPasswordCodec::encryptTree(merged));
  auto write = _computerFiles.writeToCurrentFile(QString::fromStdString(text));
  co_await std::move(write);
  // The merge base moves on only once the file holds the new text.
  if (self)
    self->rememberSerializedSource(merged);
}
