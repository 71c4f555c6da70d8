#pragma once

#include "mobile_label_editor/setup/editor_unit.h"
#include "shell/widgets/design_units.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

// One ruler beside the phone canvas: a tick every millimetre (every tenth of an inch in
// inches), a label on every tenth tick, the label's total size as a marked end label,
// and the selection's extent as a band with its two end values rounded outwards. The
// page paints it over its own dark background. The desktop editor has a ruler painter
// of its own in the same library, hence the name.
struct MobileRulerPainter {
  enum class Orientation { horizontal, vertical };

  Orientation orientation = Orientation::horizontal;
  double scale = 1;                      // pixels per millimetre
  double origin = 0;                     // pixels along the ruler at which the label's 0 mm lies
  double extent = 0;                     // the label dimension shown, in mm
  std::optional<double> highlightStart;  // label mm along the shown dimension
  std::optional<double> highlightEnd;
  bool reversed = false;  // values counted from the far end
  EditorUnit unit = EditorUnit::mm;
  // The screen's design units (tick lengths, gaps and text sizes scale with them).
  ui_widgets::DesignUnits units;

  static constexpr QRgb kTickColor = 0xFFA3A3A3;
  static constexpr QRgb kBandColor = 0xFF2C2C2C;
  static constexpr QRgb kExtentColor = 0xFFFFB547;
  static constexpr QRgb kHighlightColor = 0xFF66A2FF;
  static constexpr QRgb kBackgroundColor = 0xFF101010;

  // The step between two ticks, in mm.
  double stepMm() const { return unit == EditorUnit::inch ? 2.54 : 1.0; }
  // The axis position in px of a label value in mm.
  double axisPosition(double mm) const;
  QString totalExtentLabel() const;
  // The position of the label's far end.
  double totalExtentAxisPosition() const;
  QString tickLabel(double n) const;
  bool shouldDrawRegularMajorLabel(long long i, bool suppressOrigin) const;
  bool shouldSuppressOriginLabelInViewport(double axisLength, double originLabelSize,
                                           double extentLabelSize) const;
  bool shouldSuppressOriginLabel(double originLabelSize, double extentLabelSize) const;

  // What one paint draws, in the ruler's own pixels.
  struct Label {
    QString text;
    QRectF box;
  };
  struct Tick {
    long long index = 0;
    double position = 0;
    double length = 0;
    std::optional<Label> label;
  };
  struct Band {
    double lo = 0, hi = 0;
    Label startLabel, endLabel;
  };
  struct Extent {
    double position = 0;
    Label label;
    QRectF background;
  };
  struct Layout {
    std::optional<Band> band;
    std::vector<Tick> ticks;
    std::optional<Extent> extent;
  };
  Layout layout(QSizeF size) const;

  void paint(QPainter &painter, QSizeF size) const;
  bool shouldRepaint(const MobileRulerPainter &old) const;
};
