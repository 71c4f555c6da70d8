/*
 * Records edits as JSON entries and takes them back or repeats them through one routine,
 * applyStep. An entry leaves one list, is applied to the widget registry or the label settings,
 * and its inverse goes to the front of the other list, so undo and redo mirror each other. Value
 * entries are swapped for a snapshot of the present values; entries of additions and deletions
 * hold the live elements, which are registered or removed according to the direction. Additions
 * made between beginAdditionBatch and endAdditionBatch are gathered into one entry.
 */
#include "label_editor/editor/undo_redo_controller.h"

#include "core/logger.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"

#include <QHash>

#include <stdexcept>

// A missing or non-text "type" gives an empty string, which applyStep takes as an unknown step and
// does nothing with.
QString UndoEntry::type() const {
  const auto it = data.find("type");
  if (it == data.end() || !it->is_string())
    return QString();
  return QString::fromStdString(it->get<std::string>());
}

UndoRedoController::UndoRedoController(LabelEditorController *editor, QObject *parent)
    : QObject(parent), _editor(editor) {}

void UndoRedoController::addUndoItem(UndoEntry entry) {
  // Just the elements are kept here; the undo list, the redo list and the save state wait for
  // endAdditionBatch. Entries of other types are recorded at once even while a batch is open.
  if (_batchOpen && entry.type() == QLatin1String("addition")) {
    _batch.insert(_batch.end(), entry.elements.begin(), entry.elements.end());
    return;
  }
  // Dropping before the prepend holds the limit: 128 entries become 127, then 128 again.
  if (_undoList.size() >= maxUndoEntries)
    _undoList.removeLast();
  _redoList.clear();
  _undoList.prepend(std::move(entry));
  if (_editor) {
    _editor->setFileSaveStateKey(QStringLiteral("changeUnsaved"));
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
  // Closed before addUndoItem runs: a batch of one is an "addition", which an open batch would
  // swallow instead of recording.
  _batchOpen = false;
  if (_batch.empty())
    return;
  UndoEntry entry;
  // One element without origin widgets stays a plain "addition". Three pasted elements, or one
  // that came with origin widgets, become a single "multiAddition" undone in one step, and the
  // origin values are put back along with it.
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

namespace undo_steps {

enum class _UndoActionType {
  update,
  multiUpdate,
  addition,
  multiAddition,
  deletion,
  label,
  layerOrder,
  other
};

_UndoActionType _actionTypeOf(const QString &type) {
  static const std::pair<const char *, _UndoActionType> names[] = {
      {"update", _UndoActionType::update},         {"multiUpdate", _UndoActionType::multiUpdate},
      {"addition", _UndoActionType::addition},     {"multiAddition", _UndoActionType::multiAddition},
      {"deletion", _UndoActionType::deletion},     {"label", _UndoActionType::label},
      {"layerOrder", _UndoActionType::layerOrder},
  };
  for (const auto &[name, value] : names)
    if (type == QLatin1String(name))
      return value;
  return _UndoActionType::other;
}

// Throws an nlohmann exception when the key is missing or holds no text; undo logs it, redo lets
// it through.
QString textOf(const nlohmann::ordered_json &entry, const char *key) {
  return QString::fromStdString(entry.at(key).get<std::string>());
}

WidgetSpecificController &requireElement(WidgetManager &registry, const QString &uuid) {
  WidgetSpecificController *element = registry.element(uuid);
  if (!element)
    throw std::out_of_range("no element " + uuid.toStdString());
  return *element;
}

}  // namespace undo_steps

UndoEntry UndoRedoController::buildLayerOrderSnapshot() const {
  nlohmann::ordered_json order = nlohmann::ordered_json::array();
  if (_editor)
    for (const auto &element : _editor->widgetManager()->labelItemsDisplay)
      order.push_back(element->uuid().toStdString());
  UndoEntry entry;
  entry.data["type"] = "layerOrder";
  entry.data["order"] = std::move(order);
  return entry;
}

// Compares the stored map alone, not the held elements.
bool UndoRedoController::dropNewestIf(const nlohmann::ordered_json &record) {
  if (_undoList.isEmpty() || _undoList.first().data != record)
    return false;
  _undoList.removeFirst();
  return true;
}

void UndoRedoController::undo() {
  if (_undoList.isEmpty())
    return;
  // Off the list before it is applied: a step that throws cannot stand in the way of the older
  // ones.
  const UndoEntry entry = _undoList.takeFirst();
  try {
    if (_editor)
      _editor->markDocumentDirty();
    applyStep(entry, _redoList, true);
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("undo 操作失败"), QString::fromUtf8(error.what()));
  }
}

void UndoRedoController::redo() {
  if (_redoList.isEmpty())
    return;
  const UndoEntry entry = _redoList.takeFirst();
  if (_editor)
    _editor->markDocumentDirty();
  applyStep(entry, _undoList, false);
}

// `into` is the opposite list, and `undoing` gives the direction for entries that hold elements.
// The inverse must be taken before the values change: with x at 30 and 10 in the entry, undo
// stores 30 and sets 10, and redo then stores 10 and sets 30.
void UndoRedoController::applyStep(const UndoEntry &entry, QList<UndoEntry> &into, bool undoing) {
  using namespace undo_steps;
  if (!_editor)
    return;
  WidgetManager &registry = *_editor->widgetManager();
  // Objects that are no longer (or already) registered are left alone: after a barcode
  // swap their uuid names another element.
  const auto put = [&](const std::shared_ptr<WidgetSpecificController> &element) {
    if (element && !registry.labelItems.contains(element->uuid()))
      registry.addAWidget(element);
  };
  const auto take = [&](const std::shared_ptr<WidgetSpecificController> &element) {
    if (registry.isRegistered(element.get()))
      registry.removeAWidget(element.get());
  };
  // Puts the origin widgets of a "multiAddition" back to their stored values, after copying their
  // present values into the inverse. Origins no longer registered are skipped, and a source
  // without "widgets" leaves the inverse without them too.
  const auto restoreSources = [&](const nlohmann::ordered_json &source, UndoEntry &inverse) {
    if (!source.contains("widgets"))
      return;
    nlohmann::ordered_json now = nlohmann::ordered_json::array();
    for (const auto &uuid : source.at("widgets"))
      if (WidgetSpecificController *element =
              registry.element(QString::fromStdString(uuid.get<std::string>())))
        now.push_back({{"uuid", uuid}, {"allValues", element->returnCopyValues()}});
    inverse.data["widgets"] = source.at("widgets");
    inverse.data["multiWidgetValues"] = std::move(now);
    for (const auto &item : source.value("multiWidgetValues", nlohmann::ordered_json::array()))
      if (WidgetSpecificController *element = registry.element(textOf(item, "uuid")))
        element->updateAllValues(item.at("allValues").at("values"));
  };

  switch (_actionTypeOf(entry.type())) {
    case _UndoActionType::update: {
      WidgetSpecificController &element = requireElement(registry, textOf(entry.data, "uuid"));
      UndoEntry inverse;
      // The copy is itself the next entry, so the opposite step reads "type", "uuid" and "values"
      // from it.
      inverse.data = element.returnCopyValues();
      into.prepend(std::move(inverse));
      element.updateAllValues(entry.data.at("values"));
      break;
    }
    case _UndoActionType::multiUpdate: {
      QStringList uuids;
      for (const auto &uuid : entry.data.at("widgets"))
        uuids.append(QString::fromStdString(uuid.get<std::string>()));
      // An id without element throws here, before the first value has been changed.
      into.prepend(buildMultiUpdateSnapshot(uuids));
      for (const auto &item : entry.data.at("multiWidgetValues"))
        requireElement(registry, textOf(item, "uuid")).updateAllValues(item.at("allValues").at("values"));
      break;
    }
    case _UndoActionType::addition:
      for (const auto &element : entry.elements)
        undoing ? take(element) : put(element);
      // The same entry serves both directions, since `undoing` alone decides between take and put.
      // Its shared pointers keep a removed element alive until it is put back.
      into.prepend(entry);
      break;
    case _UndoActionType::multiAddition: {
      UndoEntry inverse;
      inverse.data["type"] = "multiAddition";
      inverse.elements = entry.elements;
      restoreSources(entry.data, inverse);
      for (const auto &element : entry.elements)
        undoing ? take(element) : put(element);
      into.prepend(std::move(inverse));
      break;
    }
    case _UndoActionType::deletion:
      for (const auto &element : entry.elements)
        undoing ? put(element) : take(element);
      into.prepend(entry);
      break;
    case _UndoActionType::label: {
      UndoEntry inverse;
      inverse.data["type"] = "label";
      inverse.data["labelsetting"] = _editor->settingsManager()->toJson();
      into.prepend(std::move(inverse));
      _editor->updateLabelEditorSetting(entry.data.at("labelsetting"));
      if (!registry.currentWidgetController() && registry.collidingWidgets.isEmpty())
        _editor->showLabelSettingsPanel();
      break;
    }
    case _UndoActionType::layerOrder:
      into.prepend(buildLayerOrderSnapshot());
      _applyLayerOrder(entry.data.at("order"));
      break;
    // An unknown step is used up without effect and leaves no inverse.
    case _UndoActionType::other:
      break;
  }
}

// For a display A, B, C, D and the order C, X, A the result is C, A, B, D: X is not on display and
// is passed over.
void UndoRedoController::_applyLayerOrder(const nlohmann::ordered_json &order) {
  WidgetManager &registry = *_editor->widgetManager();
  // The listed elements first, looked up by uuid; the rest after them in their order.
  QHash<QString, std::shared_ptr<WidgetSpecificController>> byUuid;
  for (const auto &element : registry.labelItemsDisplay)
    byUuid.insert(element->uuid(), element);
  QList<std::shared_ptr<WidgetSpecificController>> arranged;
  for (const auto &uuid : order) {
    const auto found = byUuid.find(QString::fromStdString(uuid.get<std::string>()));
    if (found == byUuid.end())
      continue;
    arranged.append(found.value());
    // Erasing marks the element as placed: a uuid listed twice counts once, and what stays in the
    // hash are the unlisted elements.
    byUuid.erase(found);
  }
  // Walks the display list, not the hash, because the hash keeps no order.
  for (const auto &element : registry.labelItemsDisplay)
    if (byUuid.contains(element->uuid()))
      arranged.append(element);
  registry.labelItemsDisplay = arranged;
  registry.notifyListeners();
}

// An addition batch that is open stays open with its elements.
void UndoRedoController::clear() {
  _undoList.clear();
  _redoList.clear();
}
