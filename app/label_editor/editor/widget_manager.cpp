/*
 * Holds the label's elements twice, by uuid in labelItems and in layer order in labelItemsDisplay,
 * together with the selection (collidingWidgets) and the current element. Operations change these
 * together and then emit changed(), so that listeners find them in step. Selecting with a band
 * works from widgetPositions, which updateCurrentWidgetsPositions has to fill first;
 * checkForCollisions then tests those entries and sets selection, current element and highlights.
 * To spare lookups during drags, raw element pointers are cached and checked against the
 * generation counter of the map.
 */
#include "label_editor/editor/widget_manager.h"

#include "core/clock.h"
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/elements/widget_specific_controller.h"

#include <nlohmann/json.hpp>

#include <QPointF>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numbers>

// Raw pointers cached elsewhere hold for one generation, so replacing an element under a known
// uuid counts as a change too. Such an element keeps the old one's place in the key order.
void OrderedElementMap::insert(const QString &uuid, const Element &element) {
  ++_generation;
  if (!_elements.contains(uuid))
    _order.append(uuid);
  _elements.insert(uuid, element);
}

bool OrderedElementMap::remove(const QString &uuid) {
  if (!_elements.remove(uuid))
    return false;
  ++_generation;
  _order.removeOne(uuid);
  return true;
}

void OrderedElementMap::clear() {
  ++_generation;
  _elements.clear();
  _order.clear();
}

namespace widget_registry_geometry {

constexpr double kTolerance = 1e-9;

// Expects left <= right and top <= bottom; with two sides swapped by more than the tolerance,
// contains() accepts no point.
struct Rect {
  double left, top, right, bottom;
  bool contains(QPointF p) const {
    return left - kTolerance <= p.x() && p.x() <= right + kTolerance && top - kTolerance <= p.y() &&
           p.y() <= bottom + kTolerance;
  }
  std::array<QPointF, 4> corners() const {
    return {QPointF(left, top), QPointF(right, top), QPointF(right, bottom), QPointF(left, bottom)};
  }
};

// The sign of the cross product tells the turn from p over q to r: 0 when they are in line, 1 or 2
// for the two directions. For (0,0), (1,0), (1,1) v is -1, which gives 2.
int orientation(QPointF p, QPointF q, QPointF r) {
  const double v = (q.y() - p.y()) * (r.x() - q.x()) - (q.x() - p.x()) * (r.y() - q.y());
  if (v == 0 || std::abs(v) < kTolerance)
    return 0;
  return v > 0 ? 1 : 2;
}

bool onSegment(QPointF p, QPointF q, QPointF r) {
  return std::min(p.x(), r.x()) - kTolerance <= q.x() && q.x() <= std::max(p.x(), r.x()) + kTolerance &&
         std::min(p.y(), r.y()) - kTolerance <= q.y() && q.y() <= std::max(p.y(), r.y()) + kTolerance;
}

bool segmentsIntersect(QPointF p1, QPointF p2, QPointF p3, QPointF p4) {
  const int o1 = orientation(p1, p2, p3);
  const int o2 = orientation(p1, p2, p4);
  const int o3 = orientation(p3, p4, p1);
  const int o4 = orientation(p3, p4, p2);
  // Two segments cross when the ends of each lie on different sides of the other. The return below
  // covers ends in line with the other segment, where touching or overlapping must count as well.
  if (o1 != o2 && o3 != o4)
    return true;
  return (o1 == 0 && onSegment(p1, p3, p2)) || (o2 == 0 && onSegment(p1, p4, p2)) ||
         (o3 == 0 && onSegment(p3, p1, p4)) || (o4 == 0 && onSegment(p3, p2, p4));
}

// Looks at the four edges of the band; a segment wholly inside meets none of them, so callers test
// for containment as well.
bool crossesBand(QPointF a, QPointF b, const Rect &band) {
  const auto corners = band.corners();
  for (int i = 0; i < 4; ++i)
    if (segmentsIntersect(a, b, corners[i], corners[(i + 1) % 4]))
      return true;
  return false;
}

}  // namespace widget_registry_geometry

WidgetManager::WidgetManager(QObject *parent) : QObject(parent) {
  // Any other notice may come with highlights changed elsewhere.
  connect(this, &WidgetManager::changed, this, [this] { _bandHighlightsKnown = false; });
}

WidgetManager::~WidgetManager() = default;

WidgetSpecificController *WidgetManager::element(const QString &uuid) const {
  return labelItems.get(uuid);
}

// Compares the object, not just the uuid, because a uuid can lead to a successor put in by
// replaceLabelItem.
bool WidgetManager::isRegistered(const WidgetSpecificController *element) const {
  return element && labelItems.value(element->uuid()).get() == element;
}

WidgetSpecificController *WidgetManager::currentWidgetController() const {
  return _current;
}

void WidgetManager::setCurrentWidgetController(WidgetSpecificController *element) {
  _current = element;
  emit changed();
}

int WidgetManager::displayIndexOf(const WidgetSpecificController *element) const {
  for (int i = 0; i < labelItemsDisplay.size(); ++i)
    if (labelItemsDisplay[i].get() == element)
      return i;
  return -1;
}

// There are two ways in. Without copyValues, focus and additionCallback follow after a pause, and
// not at all if the element has gone by then; with them, the values are set and the callback runs
// before the method returns.
WidgetSpecificController *WidgetManager::addLabelItem(
    const Element &element, const std::function<void(const Element &)> &additionCallback,
    const nlohmann::ordered_json *copyValues) {
  if (!element)
    return nullptr;
  addAWidget(element);
  if (!copyValues) {
    // The pause leaves time to undo, delete or switch the tab: focus and record only
    // an element that is still registered.
    std::weak_ptr<WidgetSpecificController> guard = element;
    core::clock().callAfter(50, this, [this, guard, additionCallback] {
      const Element fresh = guard.lock();
      if (!fresh || !isRegistered(fresh.get()))
        return;
      for (const QString &uuid : labelItems.keys())
        if (WidgetSpecificController *registered = this->element(uuid))
          registered->unHighLightWidget();
      collidingWidgets.clear();
      fresh->requestFocus();
      if (additionCallback)
        additionCallback(fresh);
    });
    return element.get();
  }
  // Read in place: a conditional between the values and a fresh empty map would copy them.
  static const nlohmann::ordered_json noValues = nlohmann::ordered_json::object();
  const auto values = copyValues->find("values");
  element->updateAllValues(values != copyValues->end() && values->is_object() ? *values : noValues);
  const QString description = element->description().trimmed();
  const auto duplicate = copyValues->find("isDuplicate");
  const bool isDuplicate =
      duplicate != copyValues->end() && duplicate->is_boolean() && duplicate->get<bool>();
  if (!description.isEmpty() && isDuplicate) {
    // "Word 12" copied is numbered afresh from "Word".
    static const QRegularExpression trailingNumber(QStringLiteral("\\s*\\d+$"));
    element->initializeDescriptionIndex(QString(description).remove(trailingNumber).trimmed());
  } else if (description.isEmpty()) {
    element->initializeDescriptionIndex();
  }
  if (additionCallback)
    additionCallback(element);
  return element.get();
}

void WidgetManager::addAWidget(const Element &element) {
  labelItems.insert(element->uuid(), element);
  labelItemsDisplay.append(element);
  emit changed();
}

void WidgetManager::draggingMultipleWidgets(const QString &uuid, double dx, double dy) {
  // One notice for the whole selection: a thousand elements moved by an arrow key are
  // not told one by one.
  QList<WidgetSpecificController *> moved;
  moved.reserve(collidingWidgets.size());
  // Working copies: a listener reached through addToPosition could change the selection or rebuild
  // the cached list while it is being walked.
  const QStringList selection = collidingWidgets;
  const QList<WidgetSpecificController *> resolved = selectedElements();
  const quint64 generation = labelItems.generation();
  const WidgetSpecificController *mover = element(uuid);
  for (qsizetype i = 0; i < selection.size(); ++i) {
    // The current element's listeners may change the registry: then each id is looked
    // up again.
    WidgetSpecificController *selected =
        labelItems.generation() == generation ? resolved[i] : element(selection[i]);
    if (!selected || selected == mover)
      continue;
    // The current element's panel shows its fields: it moves and notifies as before.
    if (selected == _current.data()) {
      if (!selected->isLocked())
        selected->addToPosition(dx, dy, false);
    } else if (selected->moveWithSelection(dx, dy)) {
      moved.append(selected);
    }
  }
  if (!moved.isEmpty())
    emit selectionMoved(moved, QPointF(dx, dy));
}

const QList<WidgetSpecificController *> &WidgetManager::selectedElements() {
  // _selectedIds shares its storage with collidingWidgets until one of them is changed. Because
  // this copy holds on to the storage, an edit of the selection must detach and gets another
  // address. Equal addresses and sizes thus show an unchanged list without comparing ids.
  const bool fresh = _selectedResolved && _selectedGeneration == labelItems.generation() &&
                     _selectedIds.size() == collidingWidgets.size() &&
                     _selectedIds.constData() == collidingWidgets.constData();
  if (fresh)
    return _selectedElements;
  _selectedIds = collidingWidgets;
  _selectedElements.clear();
  _selectedElements.reserve(_selectedIds.size());
  // Ids without element stay as null entries, so that index i matches collidingWidgets[i], which
  // draggingMultipleWidgets relies on.
  for (const QString &id : std::as_const(_selectedIds))
    _selectedElements.append(element(id));
  _selectedGeneration = labelItems.generation();
  _selectedResolved = true;
  return _selectedElements;
}

void WidgetManager::clearSnappingPoints() {
  for (const auto &shown : labelItemsDisplay)
    for (int row = 0; row < 2; ++row)
      for (int column = 0; column < 2; ++column)
        shown->updateSnappingPoint(row, column, false);
}

// The uuid is freed just when it still leads to this very object, and the layer list and the
// current element are compared by object too. Removing an element that was replaced therefore
// leaves its successor registered.
void WidgetManager::removeAWidget(const WidgetSpecificController *element) {
  if (!element)
    return;
  // Keep the object alive until the registry has let go of it everywhere.
  const Element keep = labelItems.value(element->uuid());
  if (keep.get() == element)
    labelItems.remove(element->uuid());
  const int index = displayIndexOf(element);
  if (index >= 0)
    labelItemsDisplay.removeAt(index);
  if (_current == element)
    _current = nullptr;
  emit changed();
}

// Swaps in place: the successor takes over the uuid's key position, the layer and, if the old
// element was current, that role too. An unknown uuid or a null element changes nothing and sends
// no notice.
void WidgetManager::replaceLabelItem(const QString &uuid, const Element &element) {
  const Element old = labelItems.value(uuid);
  if (!old || !element)
    return;
  labelItems.insert(uuid, element);
  const int index = displayIndexOf(old.get());
  if (index >= 0)
    labelItemsDisplay[index] = element;
  if (_current == old.get())
    _current = element.get();
  emit changed();
}

void WidgetManager::clearLabelItems(const std::function<void()> &callback) {
  labelItems.clear();
  labelItemsDisplay.clear();
  _current = nullptr;
  if (callback)
    callback();
  emit changed();
}

void WidgetManager::clearSelection(const std::function<void()> &panelCallback) {
  for (const QString &uuid : labelItems.keys())
    if (WidgetSpecificController *registered = element(uuid))
      registered->unHighLightWidget();
  collidingWidgets.clear();
  _current = nullptr;
  if (panelCallback)
    panelCallback();
  emit changed();
}

// Adding an id twice lists it once, but asks for the highlight and notifies again.
void WidgetManager::addCollidingWidget(const QString &uuid) {
  if (!collidingWidgets.contains(uuid))
    collidingWidgets.append(uuid);
  if (WidgetSpecificController *selected = element(uuid))
    if (selected->highLightWidget)
      selected->highLightWidget();
  emit changed();
}

void WidgetManager::removeCollidingWidget(const QString &uuid) {
  collidingWidgets.removeOne(uuid);
  emit changed();
}

// Locked and hidden elements are passed over. The last one taken, in key order, becomes the
// current element.
void WidgetManager::selectAllWidgets() {
  collidingWidgets.clear();
  QString last;
  for (const QString &uuid : labelItems.keys()) {
    WidgetSpecificController *candidate = element(uuid);
    if (!candidate || candidate->isLocked() || !candidate->isVisible())
      continue;
    collidingWidgets.append(uuid);
    candidate->highLightWidget();
    last = uuid;
  }
  if (!last.isEmpty())
    _current = element(last);
  emit changed();
}

// A hit means that the element lies wholly inside the band or that one of its edges meets an edge
// of the band. A band lying strictly inside an element meets no edge and is no hit.
bool WidgetManager::elementHit(const WidgetSpecificController &candidate, double left, double top,
                               double right, double bottom) const {
  using namespace widget_registry_geometry;
  const Rect band{left, top, right, bottom};
  // Far from the band (by more than the tests' tolerances reach), no corner lies inside
  // it and no edge meets one of its edges.
  const auto farFromBand = [&band](double minX, double minY, double maxX, double maxY) {
    constexpr double margin = 1e-3;
    return maxX < band.left - margin || minX > band.right + margin || maxY < band.top - margin ||
           minY > band.bottom + margin;
  };
  if (candidate.labelWidgetType() == LabelWidgetType::line &&
      dynamic_cast<const LineWidgetController *>(&candidate)) {
    // Width and height serve as offsets from the start to the end point; min and max below keep
    // the box right if an offset is negative.
    const QPointF start(candidate.xPos(), candidate.yPos());
    const QPointF end(candidate.xPos() + candidate.width(), candidate.yPos() + candidate.height());
    if (farFromBand(std::min(start.x(), end.x()), std::min(start.y(), end.y()), std::max(start.x(), end.x()),
                    std::max(start.y(), end.y())))
      return false;
    return (band.contains(start) && band.contains(end)) || crossesBand(start, end, band);
  }
  const double w = candidate.width();
  const double h = candidate.height();
  std::array<QPointF, 4> corners;
  if (candidate.rotation() == 0) {
    // cos 0 and sin 0 are exactly 1 and 0: the same corners without the turn.
    const double x = candidate.xPos();
    const double y = candidate.yPos();
    corners = {QPointF(x, y), QPointF(w + x, y), QPointF(w + x, h + y), QPointF(x, h + y)};
  } else {
    // The turn is about (xPos, yPos), with the angle in degrees. An element of 100 by 20 at (50,
    // 50) turned by 90 has the corners (50, 50), (50, 150), (30, 150) and (30, 50).
    const double t = candidate.rotation() * std::numbers::pi / 180;
    const double c = std::cos(t);
    const double s = std::sin(t);
    const auto place = [&](double x, double y) {
      return QPointF(x * c - y * s + candidate.xPos(), x * s + y * c + candidate.yPos());
    };
    corners = {place(0, 0), place(w, 0), place(w, h), place(0, h)};
  }
  // After a turn no fixed corner is the leftmost or topmost one, so the box is gathered from all
  // four.
  double minX = corners[0].x(), maxX = minX, minY = corners[0].y(), maxY = minY;
  for (const QPointF &p : corners) {
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  if (farFromBand(minX, minY, maxX, maxY))
    return false;
  if (std::all_of(corners.begin(), corners.end(), [&](QPointF p) { return band.contains(p); }))
    return true;
  for (int i = 0; i < 4; ++i)
    if (crossesBand(corners[i], corners[(i + 1) % 4], band))
      return true;
  return false;
}

// Resolves each entry of widgetPositions to its element, in the same order. An equal length and
// generation allow reuse; otherwise everything is looked up afresh. A uuid without element yields
// null, which checkForCollisions skips.
const std::vector<WidgetManager::PositionElement> &WidgetManager::positionElements() {
  const bool fresh =
      _positionGeneration == labelItems.generation() && _positionElements.size() == widgetPositions.size();
  if (!fresh) {
    _positionElements.clear();
    _positionElements.reserve(widgetPositions.size());
    for (const auto &entry : widgetPositions)
      _positionElements.push_back({entry.second, element(entry.second)});
    _positionGeneration = labelItems.generation();
    return _positionElements;
  }
  // The list may have been taken anew with the same length: entries naming another
  // uuid are looked up again.
  for (size_t i = 0; i < widgetPositions.size(); ++i)
    // The same shared text is the same uuid; only a different one is compared.
    if (const QString &uuid = widgetPositions[i].second;
        _positionElements[i].uuid.constData() != uuid.constData() && _positionElements[i].uuid != uuid)
      _positionElements[i] = {widgetPositions[i].second, element(widgetPositions[i].second)};
  return _positionElements;
}

// Runs from the end of widgetPositions, so the last entry that is hit comes first in the selection
// and becomes the current element. Elements added since updateCurrentWidgetsPositions are not
// tested. Without a hit, the selection is emptied and no element is current.
void WidgetManager::checkForCollisions(double left, double top, double right, double bottom) {
  // The hits, topmost first, each once; a hit element carries this pass's number.
  const quint64 pass = ++_bandPass;
  const std::vector<PositionElement> &entries = positionElements();
  QStringList hits;
  WidgetSpecificController *first = nullptr;
  // Elements a few entries ahead are fetched while this one is tested.
  constexpr std::ptrdiff_t ahead = 8;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (entries.rend() - it > ahead)
      if (const WidgetSpecificController *next = it[ahead].element)
        next->prefetchBandFields();
    WidgetSpecificController *candidate = it->element;
    if (!candidate || candidate->bandHitPass == pass || !candidate->isVisible() ||
        !elementHit(*candidate, left, top, right, bottom))
      continue;
    candidate->bandHitPass = pass;
    hits.append(it->uuid);
    if (!first)
      first = candidate;
  }
  collidingWidgets = hits;
  _current = first;
  // Every element shows whether it is hit. Within one drag, nothing else having
  // changed, an element keeps what the previous update asked: only the elements taken
  // in or let go are asked again.
  const bool known = _bandHighlightsKnown;
  // If the last pass hit A and B and this one hits B and C, then A is let go, C is highlighted and
  // B is not asked.
  for (const Element &registered : labelItemsDisplay) {
    const bool hit = registered->bandHitPass == pass;
    if (known && registered->bandHighlightAsked == hit)
      continue;
    registered->bandHighlightAsked = hit;
    if (hit)
      registered->highLightWidget();
    else
      registered->unHighLightWidget();
  }
  // The topmost hit is asked for the focus once per hit, as the band has always done;
  // the repeated asks find it focused and change nothing.
  for (qsizetype i = 0; first && i < hits.size(); ++i)
    first->requestFocus();
  emit changed();
  // Must follow the emit: the slot connected in the constructor clears the flag on this notice
  // too, and the next pass would then ask every element again.
  _bandHighlightsKnown = true;
}

// Takes the end points and uuids in key order for checkForCollisions. The notice also clears the
// band flag, so the first pass after it asks every displayed element.
void WidgetManager::updateCurrentWidgetsPositions() {
  widgetPositions.clear();
  for (const QString &uuid : labelItems.keys())
    if (WidgetSpecificController *registered = element(uuid))
      widgetPositions.emplace_back(registered->getEndPoints(), uuid);
  emit changed();
}

void WidgetManager::updateWidgetNames() {
  for (const QString &uuid : labelItems.keys())
    if (WidgetSpecificController *registered = element(uuid))
      registered->updateWidgetBaseName();
  emit changed();
}

// A negative `to` means the top layer, and values too large are cut to it: with 5 elements, -1 and
// 9 both give 4. Without a current element on display nothing happens, not even a notice.
void WidgetManager::moveCurrentLayer(int to, bool notifyAlways) {
  const int from = displayIndexOf(_current);
  if (from < 0)
    return;
  const int n = int(labelItemsDisplay.size());
  const int target = std::clamp(to < 0 ? n - 1 : to, 0, n - 1);
  if (from != target)
    labelItemsDisplay.move(from, target);
  if (from != target || notifyAlways)
    emit changed();
}

// Index 0 is the bottom layer; an element already there stays, without a notice.
void WidgetManager::bringToPreviousLayer() {
  const int i = displayIndexOf(_current);
  if (i > 0)
    moveCurrentLayer(i - 1, false);
}

void WidgetManager::bringToNextLayer() {
  const int i = displayIndexOf(_current);
  if (i >= 0 && i < labelItemsDisplay.size() - 1)
    moveCurrentLayer(i + 1, false);
}

void WidgetManager::bringToBack() {
  moveCurrentLayer(0, true);
}

void WidgetManager::bringToFront() {
  moveCurrentLayer(-1, true);
}

void WidgetManager::removeCurrentWidget(const std::function<void(const Elements &)> &recordCallback,
                                        const std::function<void()> &panelCallback) {
  if (!_current && collidingWidgets.isEmpty())
    return;
  Elements removed;
  const auto take = [&](const QString &uuid) {
    const Element registered = labelItems.value(uuid);
    if (!registered)
      return;
    labelItems.remove(uuid);
    const int index = displayIndexOf(registered.get());
    if (index >= 0)
      labelItemsDisplay.removeAt(index);
    // The shared pointer collected here keeps the element alive after both lists have let go of
    // it, until recordCallback has received it.
    removed.push_back(registered);
  };
  if (!collidingWidgets.isEmpty()) {
    for (const QString &uuid : QStringList(collidingWidgets))
      take(uuid);
  } else {
    take(_current->uuid());
  }
  // Cleared no earlier because its uuid was needed above. recordCallback still finds the old
  // selection in collidingWidgets, panelCallback an empty one.
  _current = nullptr;
  if (recordCallback)
    recordCallback(removed);
  collidingWidgets.clear();
  if (panelCallback)
    panelCallback();
  emit changed();
}

// The members are gathered before the first element is changed, so each selected element gets the
// same list, itself included. With B and C already grouped and A, B, C selected, the repeated ids
// fall away and A, B, C remain.
void WidgetManager::groupWidgets() {
  QStringList members;
  for (const QString &uuid : collidingWidgets) {
    WidgetSpecificController *selected = element(uuid);
    if (!selected)
      continue;
    if (selected->isGrouped())
      members += selected->groupWith();
    members.append(uuid);
  }
  members.removeDuplicates();
  for (const QString &uuid : collidingWidgets) {
    if (WidgetSpecificController *selected = element(uuid)) {
      selected->setIsGrouped(true);
      selected->setGroupWith(members);
    }
  }
  emit changed();
}

void WidgetManager::cancelGroupWidgets() {
  if (!_current)
    return;
  // Walks a copy: groupWidgets lists each element among its own members, so setGroupWith({}) also
  // empties the current element's list during the loop.
  for (const QString &uuid : QStringList(_current->groupWith())) {
    if (WidgetSpecificController *member = element(uuid)) {
      member->setIsGrouped(false);
      member->setGroupWith({});
    }
  }
  emit changed();
}
