#pragma once

#include "label_editor/services/snapping_service.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class WidgetSpecificController;

// The element registry of the open document: the elements by uuid, the layer order
// (bottom first), the current element and the multi-selection.
class WidgetManager : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~WidgetManager() override;

  QHash<QString, std::shared_ptr<WidgetSpecificController>> labelItems;
  QList<std::shared_ptr<WidgetSpecificController>> labelItemsDisplay;
  // The selected element ids.
  QStringList collidingWidgets;
  // The snap guides of the drag in progress.
  std::vector<SnapGuide> snappingLines;

  WidgetSpecificController *element(const QString &uuid) const;
  WidgetSpecificController *currentWidgetController() const;
  void setCurrentWidgetController(WidgetSpecificController *element);

  // Registers the element under its uuid and puts it on top of the layers.
  void addLabelItem(const std::shared_ptr<WidgetSpecificController> &element);
  // Adds the id to the multi-selection when absent and highlights the element.
  void addCollidingWidget(const QString &uuid);
  // Names and descriptions anew in the present interface language.
  void updateWidgetNames();

  void notifyListeners() { emit changed(); }

 signals:
  void changed();

 private:
  QPointer<WidgetSpecificController> _current;
};
