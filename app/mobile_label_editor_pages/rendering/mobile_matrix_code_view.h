#pragma once

#include "mobile_label_editor_pages/rendering/canvas_node.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class FrameScheduler;
class QPainter;
class QWidget;
namespace zint {
struct VectorOutput;
}

// What the four 2D code views share after their data and symbology inputs: the box on
// the label (mm), its state and the frame's callbacks.
struct MobileMatrixCodeInputs {
  double widthMm = 1;
  double heightMm = 1;
  double leftMm = 0;
  double topMm = 0;
  bool isSelected = false;
  bool isLocked = false;
  double scale = 1;
  double rotation = 0;
  std::function<void(double, double)> onResize;
  std::function<void(double, double)> onMove;
  std::function<void()> onTap;
  std::function<void()> onInteractionStart;
  std::function<void(double, double)> onDragDelta;
  std::function<void()> onInteractionEnd;
  const QWidget *scopeContext = nullptr;
  std::weak_ptr<FrameScheduler> frames;
  // In a print preview, the printer's dot in mm: the symbol is then drawn as the print
  // fits it into the box, whole dots a module from the box's top left (0: it fills the
  // box, as the editor draws it).
  double printDotMm = 0;

  // The box in px, each side at least 1.
  QSizeF boxPx() const;
  // Where the symbol is drawn in the box (px): the box, or in a print preview the
  // printed symbol's size for a symbol of modules (its size at one module).
  QSizeF symbolPx(QSizeF modules) const;
};

// A small map kept in insertion order: at most 16 entries, the oldest dropped first; a
// hit does not move an entry. Counts the values made through it, for tests.
template <class T>
class MatrixCodeCache {
 public:
  static constexpr int kCapacity = 16;

  // The value under key, else made by make() and kept unless it is empty.
  std::shared_ptr<const T> get(const QString &key, const std::function<std::shared_ptr<const T>()> &make) {
    for (const auto &entry : _entries) {
      if (entry.first == key) {
        return entry.second;
      }
    }
    ++_made;
    std::shared_ptr<const T> value = make();
    if (value) {
      if (int(_entries.size()) > kCapacity - 1) {
        _entries.erase(_entries.begin());
      }
      _entries.emplace_back(key, value);
    }
    return value;
  }
  bool contains(const QString &key) const {
    for (const auto &entry : _entries) {
      if (entry.first == key) {
        return true;
      }
    }
    return false;
  }
  int size() const { return int(_entries.size()); }
  int made() const { return _made; }
  void clear() {
    _entries.clear();
    _made = 0;
  }

 private:
  std::vector<std::pair<QString, std::shared_ptr<const T>>> _entries;
  int _made = 0;
};

namespace mobile_matrix_code_view {

using VectorCache = MatrixCodeCache<zint::VectorOutput>;

// Key values joined by "|".
QString joinKey(const QStringList &values);
QString keyPart(bool value);
QString keyPart(const std::optional<int> &value);

// "No Data Available" centred in grey on the box (white or transparent).
void paintNoData(QPainter &painter, QSizeF box, bool white);
// A white box with a red outlined error mark of 24 px in its middle.
void paintErrorIcon(QPainter &painter, QSizeF box);
// The symbol scaled by one factor into the box from its top-left corner.
void paintVector(QPainter &painter, QSizeF box, const std::shared_ptr<const zint::VectorOutput> &vector);
// The symbol where the inputs place it in their box (symbolPx).
void paintVector(QPainter &painter, const MobileMatrixCodeInputs &inputs,
                 const std::shared_ptr<const zint::VectorOutput> &vector);

// A white box holding the no-data note when empty, else the symbol vector() gives (where
// the inputs place it), or the error box when it gives none.
void paintEncoded(QPainter &painter, const MobileMatrixCodeInputs &inputs, bool empty,
                  const std::function<std::shared_ptr<const zint::VectorOutput>()> &vector);

// The content (which paints its own box) turned inside the frame: no side handles, the aspect kept.
std::shared_ptr<CanvasNode> build(const MobileMatrixCodeInputs &inputs,
                                  std::function<void(QPainter &, QSizeF)> paintContent,
                                  CanvasGestureStateTable &table, const std::weak_ptr<const void> &owner,
                                  const QString &key);

}  // namespace mobile_matrix_code_view
