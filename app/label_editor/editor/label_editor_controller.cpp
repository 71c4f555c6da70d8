#include "label_editor/editor/label_editor_controller.h"

#include "core/clock.h"
#include "label_editor/elements/widget_specific_controller.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

LabelEditorController::LabelEditorController(QObject *parent)
    : QObject(parent), _undoRedoController(this), _dataLinker(this) {
  connect(&_widgetManager, &WidgetManager::changed, this, &LabelEditorController::changed);
}

LabelEditorController::~LabelEditorController() {
  // Elements refer to the editor; let them go while it is still whole.
  _undoRedoController.clear();
  _widgetManager.labelItemsDisplay.clear();
  _widgetManager.labelItems.clear();
}

WidgetSpecificController *LabelEditorController::addLabelItem(
    std::shared_ptr<WidgetSpecificController> element,
    const std::optional<nlohmann::ordered_json> &storedEntry) {
  WidgetSpecificController *added = element.get();
  _widgetManager.addLabelItem(element);
  if (!storedEntry) {
    QPointer<WidgetSpecificController> guard(added);
    core::clock().callAfter(50, this, [this, guard] {
      for (const auto &other : _widgetManager.labelItemsDisplay)
        if (other->unHighLightWidget)
          other->unHighLightWidget();
      _widgetManager.collidingWidgets.clear();
      if (guard && guard->requestFocus)
        guard->requestFocus();
    });
  } else {
    const nlohmann::ordered_json values = storedEntry->value("values", nlohmann::ordered_json::object());
    added->updateAllValues(values);
    const QString description = added->description().trimmed();
    const auto duplicate = storedEntry->find("isDuplicate");
    const bool isDuplicate =
        duplicate != storedEntry->end() && duplicate->is_boolean() && duplicate->get<bool>();
    if (!description.isEmpty() && isDuplicate) {
      static const QRegularExpression trailingNumber(QStringLiteral("[\\s\\d]+$"));
      added->initializeDescriptionIndex(QString(description).remove(trailingNumber).trimmed());
    } else if (description.isEmpty()) {
      added->initializeDescriptionIndex();
    }
  }
  UndoEntry entry;
  entry.data["type"] = "addition";
  entry.elements.push_back(std::move(element));
  _undoRedoController.addUndoItem(std::move(entry));
  return added;
}

void LabelEditorController::draggingMultipleWidgets(const QString &uuid, double dx, double dy) {
  const QStringList selection = _widgetManager.collidingWidgets;
  for (const QString &id : selection) {
    WidgetSpecificController *element = _widgetManager.element(id);
    if (element && !element->isLocked() && element->uuid() != uuid)
      element->addToPosition(dx, dy, false);
  }
}

void LabelEditorController::setCurrentWidgetController(WidgetSpecificController *element) {
  _widgetManager.setCurrentWidgetController(element);
}

void LabelEditorController::setZoom(double zoom) {
  if (zoom == _zoom)
    return;
  _zoom = zoom;
  emit zoomChanged(zoom);
}

void LabelEditorController::updateCanvasRotation(int degrees) {
  if (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270)
    return;
  if (degrees == _canvasRotation)
    return;
  _canvasRotation = degrees;
  emit canvasRotationChanged(degrees);
}

void LabelEditorController::setCursorChange(bool on) {
  if (on == _cursorChange)
    return;
  _cursorChange = on;
  emit cursorChangeChanged(on);
}

void LabelEditorController::setFileSaveState(const QString &text) {
  if (text == _fileSaveState)
    return;
  _fileSaveState = text;
  emit fileSaveStateChanged(text);
}

void LabelEditorController::markDocumentDirty() {
  if (_documentDirty)
    return;
  _documentDirty = true;
  emit documentDirtyChanged(true);
}
