#pragma once

#include "visual_check/ocr_models.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

class VisualCheckController;

namespace ocr_overlay_view {

// The contain fit of the displayed camera image into the view.
struct ContainTransform {
  double scale = 0;
  QPointF offset;
  QRectF imageRect;
  static ContainTransform compute(const QSizeF &view, const QSizeF &image);
  // A display-image rect (after the quarter turns) in view coordinates.
  QRectF ccToCanvas(const QRectF &rect) const;
};

// Blue baseline, orange standalone or not yet compared, green passed, red failed.
QColor regionColor(const OcrRegionConfig &region, const OcrRegionResult *result);
// Quarter turns of a region's crop: the view's turns plus the region's own rotation.
int cropTurns(int ocrQuarterTurns, int rotationDegrees);
// "Waiting for printer…" or "Frame <n> · All passed / Failed regions".
QString headerText(const VisualCheckController &controller);

// One row of the detail panel.
struct OcrDetailRow {
  QString key;
  QString value;
  std::optional<QRgb> color;
};
// The selected region's rows; empty when the template has no region of that id.
QList<OcrDetailRow> detailRows(const VisualCheckController &controller, int regionId);
// The region a compare region is checked against, when the template has it.
const OcrRegionConfig *baselineOf(const VisualCheckController &controller, const OcrRegionConfig &region);

}  // namespace ocr_overlay_view

// One crop of the detail panel: what it shows and where it sits in the view.
struct OcrCropBox {
  QString caption;
  QRectF source;  // in the camera image
  QColor color;
  int quarterTurns = 0;
  QRectF box;  // in the view
};

class CropPreviewDialog;

// The OCR view over the image area: the camera image with every template region
// coloured by role and result, the result badge, the tap hint, and the detail panel
// of the region tapped (or chosen by a category jump, which centres it).
class OcrOverlayView : public QWidget {
  Q_OBJECT

 public:
  explicit OcrOverlayView(QWidget *parent = nullptr);

  // "placeholder", "bare" or "full": what the controller's state shows.
  QString shownKind() const;
  QString placeholderText() const;
  bool hintShown() const;
  // The selected region's crops: one, or two for a compare region with its baseline.
  int cropCount() const;
  QList<OcrCropBox> cropBoxes() const;
  // The crop preview opened by the last tap on a crop, while it is open.
  CropPreviewDialog *cropPreview() const;
  ocr_overlay_view::ContainTransform contain() const;
  // The band of the image toolbar laid over the top of the view: the badge keeps 16
  // clear of it.
  void setTopInset(int inset);
  QRectF badgeRect() const;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void _onChanged();
  void _maybeHandleFocusRequest();
  void _ensureDecoded(const QString &path);
  QRectF _panelRect() const;
  void _showCropPreview(const OcrCropBox &crop);
  QTransform _viewTransform() const;

  VisualCheckController *_controller = nullptr;
  int _lastFocusSerial = -1;
  bool _hintDismissed = false;
  QImage _decodedImage;
  QString _decodedPath;
  QPointer<CropPreviewDialog> _cropPreview;
  int _topInset = 0;
};
