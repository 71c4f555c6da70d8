#pragma once

#include "visual_check/ocr_models.h"
#include "visual_check/visual_passthrough_features.h"

#include <qcoro/qcorotask.h>

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class VisualCheckController;

// The content-shift or print-check view over the image area: the last camera frame
// fitted by its turned size under the feature views' transform, the check's result
// drawn over it, and the result line. A print-check region opens its debug images.
class PlaceholderResultView : public QWidget {
  Q_OBJECT

 public:
  explicit PlaceholderResultView(InspectionViewMode mode, QWidget *parent = nullptr);

  InspectionViewMode mode() const { return _mode; }
  void setMode(InspectionViewMode mode);
  // Camera pixels to widget coordinates (fit, turn, zoom and pan); none without a frame.
  std::optional<QTransform> cameraToWidget() const;
  // The fit scale s of the frame's turned size in the area.
  double fitScale() const;
  // What a click on a print-check region opens (the debug dialog by default).
  std::function<void(int index, const RegionDiffResult &region)> onShowRegionDebug;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  const QImage &_img(const QString &path);
  void _showRegionDebug(int index, const RegionDiffResult &region);

  InspectionViewMode _mode;
  VisualCheckController *_controller = nullptr;
  // Decoded once per path.
  std::map<QString, QImage> _images;
};

namespace placeholder_result_view {
// "Region <n> · binarized comparison", counting from 1.
QString regionDebugHeading(int regionIndex);
// "Diff area 12.0% · SSIM 0.873 · shift (1, -2)px · Fail" (no SSIM part without one).
QString regionDebugLine(const RegionDiffResult &region);
}  // namespace placeholder_result_view

// The binarised golden and current images of one print-check region, side by side,
// fetched from the vision PC when the dialog opens.
class RegionDebugDialog : public QDialog {
  Q_OBJECT

 public:
  RegionDebugDialog(VisualCheckController &controller, int regionIndex, RegionDiffResult region,
                    QWidget *parent = nullptr);
  bool loading() const { return _loading; }
  bool imagesShown() const { return _goldenPath && _currentPath; }

 private:
  void _load();
  // The fetch behind _load: a static member, not a lambda called on the spot, whose
  // parameters GCC 12 can destroy twice.
  static QCoro::Task<> _fetchInto(QPointer<RegionDebugDialog> self, VisualCheckController *controller,
                                  int index);
  void _body();

  VisualCheckController &_controller;
  int _regionIndex;
  RegionDiffResult _region;
  bool _loading = true;
  std::optional<QString> _goldenPath;
  std::optional<QString> _currentPath;
  QWidget *_bodyBox = nullptr;
};
