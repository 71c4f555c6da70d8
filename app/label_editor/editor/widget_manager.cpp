#include "label_editor/editor/widget_manager.h"

#include "label_editor/elements/widget_specific_controller.h"

WidgetManager::~WidgetManager() = default;

WidgetSpecificController *WidgetManager::element(const QString &uuid) const {
  const auto it = labelItems.constFind(uuid);
  return it == labelItems.constEnd() ? nullptr : it->get();
}

WidgetSpecificController *WidgetManager::currentWidgetController() const {
  return _current;
}

void WidgetManager::setCurrentWidgetController(WidgetSpecificController *element) {
  _current = element;
  emit changed();
}

void WidgetManager::addLabelItem(const std::shared_ptr<WidgetSpecificController> &element) {
  labelItems.insert(element->uuid(), element);
  labelItemsDisplay.append(element);
  emit changed();
}

void WidgetManager::addCollidingWidget(const QString &uuid) {
  if (!collidingWidgets.contains(uuid))
    collidingWidgets.append(uuid);
  if (WidgetSpecificController *selected = element(uuid))
    if (selected->highLightWidget)
      selected->highLightWidget();
  emit changed();
}

void WidgetManager::updateWidgetNames() {
  for (const auto &element : labelItemsDisplay)
    element->updateWidgetBaseName();
  emit changed();
}
