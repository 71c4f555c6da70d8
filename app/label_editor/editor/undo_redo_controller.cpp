#include "label_editor/editor/undo_redo_controller.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"

#include <stdexcept>

QString UndoEntry::type() const {
  const auto it = data.find("type");
  if (it == data.end() || !it->is_string())
    return QString();
  return QString::fromStdString(it->get<std::string>());
}

UndoRedoController::UndoRedoController(LabelEditorController *editor, QObject *parent)
    : QObject(parent), _editor(editor) {}

void UndoRedoController::addUndoItem(UndoEntry entry) {
  if (_batchOpen && entry.type() == QLatin1String("addition")) {
    _batch.insert(_batch.end(), entry.elements.begin(), entry.elements.end());
    return;
  }
  if (_undoList.size() >= maxUndoEntries)
    _undoList.removeLast();
  _redoList.clear();
  _undoList.prepend(std::move(entry));
  if (_editor) {
    _editor->setFileSaveState(i18n::tr(QStringLiteral("changeUnsaved")));
    _editor->markDocumentDirty();
  }
}

UndoEntry UndoRedoController::buildMultiUpdateSnapshot(const QStringList &uuids) const {
  nlohmann::ordered_json widgets = nlohmann::ordered_json::array();
  nlohmann::ordered_json values = nlohmann::ordered_json::array();
  for (const QString &uuid : uuids) {
    WidgetSpecificController *element = _editor ? _editor->widgetManager()->element(uuid) : nullptr;
    if (!element)
      throw std::out_of_range("no element " + uuid.toStdString());
    widgets.push_back(uuid.toStdString());
    values.push_back({{"uuid", uuid.toStdString()}, {"allValues", element->returnCopyValues()}});
  }
  UndoEntry entry;
  entry.data["widgets"] = std::move(widgets);
  entry.data["multiWidgetValues"] = std::move(values);
  entry.data["type"] = "multiUpdate";
  return entry;
}

void UndoRedoController::addMultiUpdateSnapshot(const QStringList &uuids) {
  addUndoItem(buildMultiUpdateSnapshot(uuids));
}

void UndoRedoController::beginAdditionBatch() {
  _batchOpen = true;
  _batch.clear();
}

void UndoRedoController::endAdditionBatch(const QStringList &originWidgets,
                                          const nlohmann::ordered_json &originValues) {
  _batchOpen = false;
  if (_batch.empty())
    return;
  UndoEntry entry;
  if (_batch.size() == 1 && originWidgets.isEmpty()) {
    entry.data["type"] = "addition";
  } else {
    entry.data["type"] = "multiAddition";
    if (!originWidgets.isEmpty()) {
      nlohmann::ordered_json widgets = nlohmann::ordered_json::array();
      for (const QString &uuid : originWidgets)
        widgets.push_back(uuid.toStdString());
      entry.data["widgets"] = std::move(widgets);
      entry.data["multiWidgetValues"] = originValues;
    }
  }
  entry.elements = _batch;
  addUndoItem(std::move(entry));
  _batch.clear();
}

void UndoRedoController::clear() {
  _undoList.clear();
  _redoList.clear();
}
