#pragma once

#include "mobile_label_editor/setup/editor_unit.h"

#include <QSizeF>

#include <optional>
#include <utility>

class QPainter;

// The phone's canvas painters live in their own namespace: the desktop editor has a
// ruler painter of its own.
namespace mobile_rendering {

// One ruler beside the phone canvas: ticks every millimetre (every 2.54 mm, a tenth
// of an inch, in inches) starting at the origin offset, counted from the far end when
// reversed, the highlighted span of the selection and the label's extent.
struct MobileRulerPainter {
  enum class Orientation { landscape, portrait };

  Orientation orientation = Orientation::landscape;
  double scale = 1;         // pixels per millimetre
  double originOffset = 0;  // pixels from the ruler's start to the label's edge
  double lengthMm = 0;
  std::optional<std::pair<double, double>> highlightMm;
  bool reversed = false;
  EditorUnit unit = EditorUnit::mm;

  // The step between two ticks, in millimetres.
  double tickStepMm() const { return unit == EditorUnit::mm ? 1.0 : 2.54; }
  // Where a label millimetre lies along the ruler, in pixels.
  double positionOf(double mm) const;
  // The text of the extent: "104 mm", "4.094 in".
  QString extentText() const;
  void paint(QPainter &painter, QSizeF size) const;
};

}  // namespace mobile_rendering
