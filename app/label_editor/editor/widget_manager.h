#pragma once

#include "label_editor/services/snapping_service.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class WidgetSpecificController;

// The elements of a document by uuid, in the order their uuids were first inserted
// (replacing the element of a uuid keeps its place).
class OrderedElementMap {
 public:
  using Element = std::shared_ptr<WidgetSpecificController>;

  void insert(const QString &uuid, const Element &element);
  // Removes the uuid's entry; true when there was one.
  bool remove(const QString &uuid);
  void clear();
  bool contains(const QString &uuid) const { return _elements.contains(uuid); }
  Element value(const QString &uuid) const { return _elements.value(uuid); }
  // The element of the uuid without taking a share of it (null when absent).
  WidgetSpecificController *get(const QString &uuid) const {
    const auto found = _elements.constFind(uuid);
    return found == _elements.cend() ? nullptr : found->get();
  }
  // The uuids in insertion order (a copy: callers may change the map while walking it).
  QStringList keys() const { return _order; }
  int size() const { return int(_order.size()); }
  bool isEmpty() const { return _order.isEmpty(); }
  // Changes with every insertion, removal and clearing: what was looked up under the
  // same generation is still registered.
  quint64 generation() const { return _generation; }

 private:
  QHash<QString, Element> _elements;
  QStringList _order;
  quint64 _generation = 0;
};

// The element registry of the open document: the elements by uuid, the layer order
// (bottom first), the current element and the multi-selection. It records nothing in
// the edit history itself: operations that produce a record hand it to a callback.
class WidgetManager : public QObject {
  Q_OBJECT

 public:
  using Element = std::shared_ptr<WidgetSpecificController>;
  using Elements = std::vector<Element>;

  explicit WidgetManager(QObject *parent = nullptr);
  ~WidgetManager() override;

  OrderedElementMap labelItems;
  QList<Element> labelItemsDisplay;
  // The selected element ids, in the order they were selected.
  QStringList collidingWidgets;
  // The snap guides of the drag in progress.
  std::vector<SnapGuide> snappingLines;
  // Each element's end points and uuid, taken when a rubber-band drag starts.
  std::vector<std::pair<std::array<double, 4>, QString>> widgetPositions;

  WidgetSpecificController *element(const QString &uuid) const;
  Element sharedElement(const QString &uuid) const { return labelItems.value(uuid); }
  // True when this very object is the one registered under its uuid.
  bool isRegistered(const WidgetSpecificController *element) const;
  WidgetSpecificController *currentWidgetController() const;
  void setCurrentWidgetController(WidgetSpecificController *element);

  // Registers the element under its uuid, puts it on top of the layers and hands it to
  // additionCallback (the caller records the addition). With copy values (a copy, a
  // paste, a stored element) their "values" are applied first and a duplicate's
  // description is numbered anew from its base name; without, the selection is cleared
  // and the element focused after 50 ms, and only then recorded, when it is still
  // registered. Errors applying the values pass to the caller, the element registered.
  WidgetSpecificController *addLabelItem(const Element &element,
                                         const std::function<void(const Element &)> &additionCallback,
                                         const nlohmann::ordered_json *copyValues = nullptr);
  // Registers the element under its uuid, on top of the layers (undo and redo).
  void addAWidget(const Element &element);
  // Takes this very object out: the uuid's entry only when it holds it, the layer entry
  // only for it (a later element under the same uuid stays registered).
  void removeAWidget(const WidgetSpecificController *element);
  // The new element takes the registered one's place in the map and the layers, and
  // becomes current if that one was; nothing without a registered element.
  void replaceLabelItem(const QString &uuid, const Element &element);
  // Empties the registry and the current element, then calls back; the selection,
  // guides and positions stay for the caller's clearSelection.
  void clearLabelItems(const std::function<void()> &callback = {});

  // Un-highlights every element, empties the selection and the current element.
  void clearSelection(const std::function<void()> &panelCallback = {});
  // Adds the id to the multi-selection when absent and highlights the element.
  void addCollidingWidget(const QString &uuid);
  void removeCollidingWidget(const QString &uuid);
  // Selects every unlocked, visible element; the last becomes current.
  void selectAllWidgets();
  // Rubber-band selection over the positions taken at the drag's start.
  void checkForCollisions(double left, double top, double right, double bottom);
  void updateCurrentWidgetsPositions();

  // Moves every selected element but the one named (and locked ones) by the delta,
  // without propagation, and tells once which moved (selectionMoved).
  void draggingMultipleWidgets(const QString &uuid, double dx, double dy);
  // Every element's four snap markers off; does not notify.
  void clearSnappingPoints();

  // Names and descriptions anew in the present interface language.
  void updateWidgetNames();

  // Layer moves of the current element.
  void bringToPreviousLayer();
  void bringToNextLayer();
  void bringToBack();
  void bringToFront();

  // Deletes the multi-selection, or the current element when nothing is selected; the
  // removed elements go to the record callback in removal order.
  void removeCurrentWidget(const std::function<void(const Elements &removed)> &recordCallback,
                           const std::function<void()> &panelCallback = {});
  void groupWidgets();
  void cancelGroupWidgets();

  void notifyListeners() { emit changed(); }

 signals:
  void changed();
  // These elements moved by the delta with the selection, and nothing else changed.
  void selectionMoved(const QList<WidgetSpecificController *> &moved, QPointF delta);

 private:
  int displayIndexOf(const WidgetSpecificController *element) const;
  void moveCurrentLayer(int to, bool notifyAlways);
  bool elementHit(const WidgetSpecificController &element, double left, double top, double right,
                  double bottom) const;
  // The element registered under each entry of widgetPositions, looked up once per
  // drag: a band update walks all of them.
  struct PositionElement {
    QString uuid;
    WidgetSpecificController *element = nullptr;
  };
  const std::vector<PositionElement> &positionElements();

  std::vector<PositionElement> _positionElements;
  quint64 _positionGeneration = 0;
  // The multi-selection's elements (null where an id is not registered), looked up once
  // for each selection and registry: an arrow nudge of a thousand selected elements
  // walks them all.
  const QList<WidgetSpecificController *> &selectedElements();
  // The selection they were looked up for: sharing its data with collidingWidgets
  // means the selection is unchanged, as any change to it detaches it from this copy.
  QStringList _selectedIds;
  QList<WidgetSpecificController *> _selectedElements;
  quint64 _selectedGeneration = 0;
  bool _selectedResolved = false;
  // The band update in progress; an element hit by it carries its number.
  quint64 _bandPass = 0;
  // True from a band update until the registry next notifies for anything else: each
  // element's highlight is then still the one that update asked for.
  bool _bandHighlightsKnown = false;

  QPointer<WidgetSpecificController> _current;
};
