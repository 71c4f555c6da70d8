#pragma once

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QTransform>

#include <optional>

class QLabel;

namespace comparison_dialog {

// The rectangle with the same centre, its sides times factor; unchanged for a factor
// of 1 or less.
QRectF scaleRectAroundCenter(const QRectF &rect, double factor);
// Fits the content into the viewport as far as its aspect allows, centred; the
// identity when a side is not positive.
QTransform calculateInitialMatrix(const QSizeF &viewport, const QSizeF &content);
// The transform moved so that the content stays in sight (a quarter of a small content,
// a 30 px strip of one that left the pane), or none when it may stay as it is.
std::optional<QTransform> limitDialogImageBoundaries(const QTransform &transform, const QSizeF &viewport,
                                                     const QSizeF &content);
// "Area: a  Threshold: t  Min diff %: m%  Actual diff %: d%", or empty with 3 numbers
// or fewer.
QString detailLine(const std::optional<QList<int>> &detail);

}  // namespace comparison_dialog

// Draws the crop of an image (parts outside the image stay empty) and, when asked,
// the region's outline in it.
class CroppedImagePainter {
 public:
  QImage image;
  QRectF regionRect;
  QRectF cropRect;
  bool drawOutline = false;
  QColor outlineColor;

  void paint(class QPainter &painter, const QSizeF &size) const;
  bool shouldRepaint(const CroppedImagePainter *old) const;
};

// One side of the comparison: the crop turned by the quarter turns, zoomable (0.5 up to
// its largest scale, 10 unless given) about the pointer and pannable on its own.
class ComparisonPane : public QWidget {
  Q_OBJECT

 public:
  ComparisonPane(CroppedImagePainter painter, int quarterTurns, QWidget *parent = nullptr,
                 double maxScale = MaxScale);

  QSizeF contentSize() const;
  const QTransform &transform() const { return _transform; }
  void setTransform(const QTransform &transform);
  // Moves by a viewport offset and zooms about a viewport point, then holds the
  // content in sight.
  void panBy(const QPointF &delta);
  void zoomAbout(const QPointF &at, double factor);
  const CroppedImagePainter &painter() const { return _painter; }

  static constexpr double MinScale = 0.5;
  static constexpr double MaxScale = 10.0;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  void _limit();

  CroppedImagePainter _painter;
  int _quarterTurns = 0;
  double _maxScale = MaxScale;
  QTransform _transform;
  std::optional<QPointF> _dragAt;
};

// A region of the last full result side by side: the template image cut to five times
// the region, the current image cut to three times it with the region's outline.
class ComparisonDialog : public QDialog {
  Q_OBJECT

 public:
  ComparisonDialog(QByteArray templateImageBytes, QByteArray currentImageBytes, QRectF regionRect,
                   int quarterTurns, QColor regionColor, std::optional<QList<int>> regionDetail,
                   QWidget *parent = nullptr);

  bool loaded() const { return _templatePane != nullptr; }
  ComparisonPane *templatePane() const { return _templatePane; }
  ComparisonPane *currentPane() const { return _currentPane; }
  QLabel *detailLabel() const { return _detail; }

  static constexpr double TemplateCropFactor = 5;
  static constexpr double PrintCropFactor = 3;
  static constexpr int DividerWidth = 16;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void _loadImages();
  void _build(const QImage &templateImage, const QImage &currentImage);
  void _fitPanes();

  QByteArray _templateBytes;
  QByteArray _currentBytes;
  QRectF _regionRect;
  int _quarterTurns;
  QColor _regionColor;
  std::optional<QList<int>> _regionDetail;
  bool _loading = false;
  QWidget *_loadingBox = nullptr;
  ComparisonPane *_templatePane = nullptr;
  ComparisonPane *_currentPane = nullptr;
  QLabel *_detail = nullptr;
};
