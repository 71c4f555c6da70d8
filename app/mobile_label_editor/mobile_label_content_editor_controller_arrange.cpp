/*
 * Gives shapes lasting ids and finds the members of a shape's group through those ids. Ids are
 * compared trimmed, and a shape without one counts as having an empty id.
 */
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "core/clock.h"

#include <QSet>

namespace {
QString trimmedId(const MobileShape &shape) {
  return shape.sourceZnteUuid ? shape.sourceZnteUuid->trimmed() : QString();
}
}  // namespace

// Returns the shape's own trimmed id or stores a new one in the shape. An index out of range or a
// null shape gives an empty string and changes nothing.
QString MobileLabelContentEditorController::_ensurePersistentShapeId(int index) {
  if (index < 0 || index >= int(_shapes.size()) || !_shapes[std::size_t(index)]) {
    return {};
  }
  MobileShape &shape = *_shapes[std::size_t(index)];
  const QString own = trimmedId(shape);
  if (!own.isEmpty()) {
    return own;
  }
  QSet<QString> taken;
  for (const auto &other : _shapes) {
    if (other) {
      const QString id = trimmedId(*other);
      if (!id.isEmpty()) {
        taken.insert(id);
      }
    }
  }
  // The index keeps ids made in the same microsecond apart; the suffix keeps them
  // apart from ids already taken.
  const QString base = QStringLiteral("mobile-%1-%2").arg(core::clock().nowUs()).arg(index);
  // With the clock at 1000 and index 2 the first try is mobile-1000-2; if that is taken,
  // mobile-1000-2-1 follows.
  QString candidate = base;
  for (int k = 1; taken.contains(candidate); ++k) {
    candidate = base + QStringLiteral("-%1").arg(k);
  }
  shape.sourceZnteUuid = candidate;
  return candidate;
}

// Returns indexes in ascending order, the shape's own included, and just that index when it is not
// grouped or has no keys.
std::vector<int> MobileLabelContentEditorController::_persistentGroupIndexesFor(int index) const {
  if (index < 0 || index >= int(_shapes.size()) || !_shapes[std::size_t(index)]) {
    return {};
  }
  const MobileShape &shape = *_shapes[std::size_t(index)];
  if (shape.isGrouped) {
    QSet<QString> keys(shape.groupWith.begin(), shape.groupWith.end());
    const QString own = trimmedId(shape);
    if (!own.isEmpty()) {
      keys.insert(own);
    }
    if (!keys.isEmpty()) {
      std::vector<int> members;
      for (std::size_t i = 0; i < _shapes.size(); ++i) {
        const auto &other = _shapes[i];
        if (!other || !other->isGrouped) {
          continue;
        }
        // A member's id is among the keys, or its own list shares one. The search goes one step:
        // from a shape a listing b, it finds b and a shape c listing b, but not a shape d listing
        // only c.
        bool inGroup = keys.contains(trimmedId(*other));
        for (const QString &entry : other->groupWith) {
          inGroup = inGroup || keys.contains(entry);
        }
        if (inGroup) {
          members.push_back(int(i));
        }
      }
      return members;
    }
  }
  return {index};
}
