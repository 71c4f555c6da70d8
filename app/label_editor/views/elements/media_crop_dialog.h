#pragma once

#include "label_editor/elements/non_code/media_widget.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace media_crop_dialog {

// Shows the crop dialog on the picture's bytes with the element's crop (none: no crop)
// and answers the new crop, the all-zero rectangle for "remove the crop", or none.
QCoro::Task<std::optional<MediaCropRect>> showMediaCropDialog(QByteArray bytes,
                                                              std::optional<MediaCropRect> initialCrop);

// What a drag of the crop area does.
enum class CropDragMode {
  none,
  newCrop,
  moveAll,
  cornerTL,
  cornerTR,
  cornerBL,
  cornerBR,
  edgeLeft,
  edgeRight,
  edgeTop,
  edgeBottom,
};

// The geometry of the area, in its pixels. The picture is fitted into the area and
// centred; the all-zero rectangle without a picture size.
QRectF computeImgRect(QSizeF pictureSize, QSizeF area);
QRectF normToScreen(const MediaCropRect &crop, const QRectF &picture);
// A point as fractions of the picture, each clamped to 0..1.
QPointF toNorm(QPointF point, const QRectF &picture);
// How far from a corner and from an edge, in pixels, a touch still takes it.
struct CropReach {
  qreal corner = 12;
  qreal edge = 8;
};
// Corners before edges before the inside; a crop thinner than 0.005 starts a new one.
CropDragMode hitTest(QPointF point, const QRectF &picture, const std::optional<MediaCropRect> &crop,
                     CropReach reach = {});
// The crop a drag in a mode gives, moved by (dx, dy) fractions of the picture from
// the crop at the drag's start; a moved side keeps 0.01 to the opposite one.
MediaCropRect draggedCrop(CropDragMode mode, const MediaCropRect &start, double dx, double dy);
Qt::CursorShape cursorFor(CropDragMode mode);
// "12.5%, 20.0%  →  80.0%, 90.0%"; empty without a crop.
QString footerText(const std::optional<MediaCropRect> &crop);

// The picture with the crop drawn over it; drags make, move and resize the crop.
class ImageCropArea : public QWidget {
  Q_OBJECT

 public:
  ImageCropArea(QByteArray bytes, std::optional<MediaCropRect> crop,
                std::function<void(const MediaCropRect &)> onChanged, QWidget *parent = nullptr);

  static constexpr qreal Darkening = 0.45;
  static constexpr qreal OutlineWidth = 1.5;
  static constexpr qreal HandleSize = 8;

  void setCrop(const std::optional<MediaCropRect> &crop);
  const std::optional<MediaCropRect> &crop() const { return _crop; }
  const QImage &picture() const { return _picture; }
  QRectF imgRect() const {
    return computeImgRect(_picture.isNull() ? QSizeF() : QSizeF(_picture.size()), size());
  }
  CropDragMode activeMode() const { return _active; }
  CropDragMode hoverMode() const { return _hover; }

  // The pointer steps of a drag, in the area's pixels.
  void _onPanStart(QPointF point);
  void _onPanUpdate(QPointF point);
  void _onPanEnd();
  void _onHover(QPointF point);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  void _decodeImage(const QByteArray &bytes);
  void applyCursor();

  QImage _picture;
  std::optional<MediaCropRect> _crop;
  std::function<void(const MediaCropRect &)> _onChanged;
  CropDragMode _active = CropDragMode::none;
  CropDragMode _hover = CropDragMode::none;
  std::optional<QPointF> _startPoint;
  std::optional<MediaCropRect> _startCrop;
};

// The dialog around the area: title and hint, the area, and the footer with the crop's
// corners in percent and cancel, reset and confirm.
class MediaCropDialog : public QDialog {
  Q_OBJECT

 public:
  MediaCropDialog(QByteArray bytes, std::optional<MediaCropRect> initialCrop,
                  std::shared_ptr<std::optional<MediaCropRect>> answer, QWidget *parent = nullptr);

  static constexpr int Width = 860;
  static constexpr int Height = 620;

  ImageCropArea *area() const { return _area; }
  const std::optional<MediaCropRect> &workingCrop() const { return _working; }
  QLabel *footerLabel() const { return _footer; }
  QPushButton *cancelButton() const { return _cancelButton; }
  QPushButton *resetButton() const { return _resetButton; }
  QPushButton *confirmButton() const { return _confirmButton; }

  void _cancel();
  void _reset();
  void _confirm();

 private:
  void refresh();

  std::optional<MediaCropRect> _working;
  std::shared_ptr<std::optional<MediaCropRect>> _answer;
  ImageCropArea *_area = nullptr;
  QLabel *_footer = nullptr;
  QPushButton *_cancelButton = nullptr;
  QPushButton *_resetButton = nullptr;
  QPushButton *_confirmButton = nullptr;
};

}  // namespace media_crop_dialog
