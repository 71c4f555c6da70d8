#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class LabelSettingsManager;
class QLabel;

// The drawing of the label setup dialog's paper preview, worked out apart from the
// painting so that its geometry can be checked as numbers. Lengths are preview units
// (s per millimetre) in the strip's coordinates unless said otherwise.
namespace paper_preview {

inline constexpr qreal AreaWidth = 268;
inline constexpr qreal AreaHeight = 280;
// The room the scale may use across and down.
inline constexpr qreal UsableWidth = 228;
inline constexpr qreal UsableHeight = 240;
// The corner radius of a rounded label is drawn in the editor canvas's units.
inline constexpr qreal CanvasUnitsPerMm = 7.115384615384615;
inline constexpr qreal ArrowThickness = 6;

// What the preview reads of the settings, millimetres.
struct Input {
  double paperWidth = 108;
  double labelWidth = 104;
  double labelHeight = 75;
  double leftMargin = 2;
  double columnGap = 3;
  double rowGap = 2;
  int columns = 1;
  int shape = 0;
  double cornerRadius = 1;

  static Input from(const LabelSettingsManager &settings);
};

// One column's three labels: the one before (bottom half shows), the current one and
// the one after (top half shows).
struct Column {
  QRectF previous;
  QRectF current;
  QRectF next;
};

// A dimension arrow: its box (L x 6 or 6 x L) in strip coordinates.
struct Arrow {
  bool horizontal = true;
  QRectF box;
  qreal length() const { return horizontal ? box.width() : box.height(); }
};

struct Geometry {
  // False when the paper width or label height is not a finite number above 0: the
  // area is drawn empty.
  bool drawable = false;
  bool overflow = false;
  qreal scale = 0;
  // The strip in the area's coordinates.
  QRectF strip;
  // The current labels' top edge in the strip.
  qreal top = 0;
  std::vector<Column> columns;
  // Before the two corners of a side are kept within that side.
  qreal cornerRadius = 0;
  std::optional<Arrow> arrow;
};

// Whether the labels do not fit across the paper (one margin only); false while any
// value is not finite.
bool _isLayoutOverflow(const Input &in);
// The label rectangles of every column.
std::vector<Column> _buildLabelColumns(int columns, qreal leftMargin, qreal labelWidth, qreal labelHeight,
                                       qreal columnGap, qreal top, qreal rowGap);
// The arrow of the focused field, if it has one and it has a length.
std::optional<Arrow> _buildDimensionLines(const QString &focused, int columns, qreal rowGap, qreal top,
                                          qreal columnGap, qreal labelHeight, qreal labelWidth,
                                          qreal stripHeight, qreal leftMargin, qreal paperWidth);
Geometry compute(const Input &in, const QString &focused);
// The radius a rectangle of this size is drawn with: two corners never take more than
// its side.
qreal fittedRadius(qreal radius, const QSizeF &size);

// "Paper Size: 108.0 × 75.0 mm" and "Label Size: 104.0 × 75.0 mm".
QString paperSizeLine(const Input &in);
QString labelSizeLine(const Input &in);

}  // namespace paper_preview

// The drawing area of the preview, 268 x 280.
class PaperPreviewCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit PaperPreviewCanvas(QWidget *parent = nullptr);

  void setGeometryToDraw(paper_preview::Geometry geometry);
  const paper_preview::Geometry &drawn() const { return _geometry; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  paper_preview::Geometry _geometry;
};

// The dialog's right-hand column: heading, overflow warning, drawing and size lines.
class LabelPaperPreview : public QWidget {
  Q_OBJECT

 public:
  explicit LabelPaperPreview(QWidget *parent = nullptr);

  void refresh(const LabelSettingsManager &settings, const QString &focused);

  QLabel *overflowLabel() const { return _overflow; }
  QLabel *paperSizeLabel() const { return _paperSize; }
  QLabel *labelSizeLabel() const { return _labelSize; }
  PaperPreviewCanvas *canvas() const { return _canvas; }

 private:
  QLabel *_overflow = nullptr;
  PaperPreviewCanvas *_canvas = nullptr;
  QLabel *_paperSize = nullptr;
  QLabel *_labelSize = nullptr;
};
