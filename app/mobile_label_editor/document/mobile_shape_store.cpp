/*
 * Keeps an ordered run of shapes in two parallel lists, _write and _read, with the same shape at
 * the same position in both. Insert and replace change the two in step, while the other changes
 * edit _write and then call _mirror. A new changing method must do one or the other, or the lists
 * drift apart.
 */
#include "mobile_label_editor/document/mobile_shape_store.h"

#include <algorithm>
#include <unordered_map>

void MobileShapeStore::assign(MobileShapeList shapes) {
  _write = std::move(shapes);
  _mirror();
}

void MobileShapeStore::insert(int index, const MobileShapeList &shapes) {
  const qsizetype at = std::clamp<qsizetype>(index, 0, qsizetype(_write.size()));
  _write.insert(_write.begin() + at, shapes.begin(), shapes.end());
  _read.insert(_read.begin() + at, shapes.begin(), shapes.end());
}

void MobileShapeStore::replace(int index, MobileShapePtr shape) {
  if (index >= 0 && index < int(_write.size())) {
    // The copy comes first, because the move on the next line empties shape.
    _read[std::size_t(index)] = shape;
    _write[std::size_t(index)] = std::move(shape);
  }
}

// The target is the index after removal: moving 0 to 2 in A, B, C, D gives B, C, A, D.
void MobileShapeStore::move(int from, int to) {
  const int count = int(_write.size());
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) {
    return;
  }
  MobileShapePtr shape = std::move(_write[std::size_t(from)]);
  _write.erase(_write.begin() + from);
  _write.insert(_write.begin() + to, std::move(shape));
  _mirror();
}

// Accepts only a permutation of the held shapes: equal size, with each one found once. Pointers
// are moved out of the map's copies, so a refusal leaves both lists unchanged.
bool MobileShapeStore::reorder(const MobileConstShapeList &order) {
  if (order.size() != _write.size()) {
    return false;
  }
  std::unordered_map<const MobileShape *, MobileShapePtr> held;
  for (const MobileShapePtr &shape : _write) {
    held.emplace(shape.get(), shape);
  }
  MobileShapeList reordered;
  reordered.reserve(order.size());
  for (const MobileConstShapePtr &shape : order) {
    const auto found = held.find(shape.get());
    if (found == held.end() || !found->second) {
      return false;
    }
    reordered.push_back(std::move(found->second));  // a second mention finds it emptied
  }
  assign(std::move(reordered));
  return true;
}

int MobileShapeStore::removeIf(const std::function<bool(const MobileShapePtr &)> &gone) {
  const int removed = int(std::erase_if(_write, gone));
  if (removed > 0) {
    _mirror();
  }
  return removed;
}

MobileShapePtr MobileShapeStore::find(const MobileShape &shape) const {
  const auto held = std::find_if(_write.begin(), _write.end(), [&shape](const MobileShapePtr &candidate) {
    return candidate.get() == &shape;
  });
  return held == _write.end() ? nullptr : *held;
}
