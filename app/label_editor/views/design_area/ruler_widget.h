#pragma once

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

class LabelEditorController;
class QPainter;

enum class RulerDirection { horizontal, vertical };

// One tick of a ruler: its index (i x spacing mm from the label's edge), where it falls
// along the ruler, and its kind.
struct RulerTick {
  enum class Kind { major, middle, minor };
  long long index = 0;
  double position = 0;
  Kind kind = Kind::minor;
};

// The text of a major tick and where it is drawn.
struct RulerLabel {
  QString text;
  QRectF rect;
  bool origin = false;
};

// Paints one millimetre ruler: ticks every spacing (chosen from the zoom so that they
// are at least 4 px apart), a labelled major tick every 10, a 12 px tick every 5, 8 px
// ticks otherwise, and the red origin at the label's edge.
class RulerPainter {
 public:
  static inline const QColor tickGrey{0x88, 0x88, 0x88};
  static inline const QColor numberGrey{0xCC, 0xCC, 0xCC};
  static inline const QColor originRed{0xFF, 0x6B, 0x6B};
  static constexpr double middleTickLength = 12;
  static constexpr double minorTickLength = 8;

  RulerPainter(const LabelEditorController *editor, RulerDirection direction, double originOffset,
               double extraOffset = 0.0);

  void paint(QPainter &painter, QSizeF size) const;
  // True when the zoom or the origin differs from the older painter's.
  bool shouldRepaint(const RulerPainter &old) const;

  double zoom() const;
  double originOffset() const { return _originOffset; }
  RulerDirection direction() const { return _direction; }

  // The first of 0.1 ... 100 mm at least 4 px long at this zoom; 100 when none is.
  static double _getOptimalTickSpacing(double zoom);
  // The ticks inside a ruler of this length. At most one tick per pixel: ticks closer
  // than 1 px to the last one are skipped, so a degenerate zoom cannot loop without end.
  static std::vector<RulerTick> ticks(double zoom, double origin, double length);
  // Where a major tick's text goes for a tick at p.
  static QPointF labelTopLeft(RulerDirection direction, double p, QSizeF text, double length, double across);
  // A major tick's text: one decimal, "0" at the origin.
  static QString tickLabel(long long index, double spacing);
  // The texts a ruler of this size shows, in order along it. A text that would run
  // into the one before it (the end's text flipped before its tick) is left out.
  std::vector<RulerLabel> labels(QSizeF size) const;

 private:
  const LabelEditorController *_editor;
  RulerDirection _direction;
  QColor _tickColor = tickGrey;
  QColor _numberColor = numberGrey;
  double _originOffset;
  double _extraOffset;
  // The zoom the painter was built at, for shouldRepaint.
  double _zoom;
};

// A ruler along the top (horizontal) or left (vertical) edge of the design area: a
// dark strip with a 1 px border on its canvas side, painted by a RulerPainter. It
// repaints only when the zoom or its origin changes.
class RulerWidget : public QWidget {
  Q_OBJECT

 public:
  static inline const QColor background{0x2C, 0x2C, 0x2C};
  static inline const QColor border{0x40, 0x40, 0x40};

  RulerWidget(LabelEditorController *editor, RulerDirection direction, QWidget *parent = nullptr);

  RulerDirection direction() const { return _direction; }
  double thickness() const { return 25.0; }
  double originOffset() const { return _originOffset; }
  // Where the label's edge falls along the ruler; repaints when it or the zoom changed.
  void setOriginOffset(double offset);
  // Paints made so far.
  int paintCount() const { return _paints; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QPointer<LabelEditorController> _editor;
  RulerDirection _direction;
  double _originOffset = 0;
  double _paintedZoom = -1;
  double _paintedOrigin = 0;
  int _paints = 0;
};
