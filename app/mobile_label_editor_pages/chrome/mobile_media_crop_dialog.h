#pragma once

#include "label_editor/views/elements/media_crop_dialog.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;

namespace mobile_media_crop {

// The phone's touch reaches: a finger is less precise than a mouse.
constexpr media_crop_dialog::CropReach kPhoneReach{28, 20};
constexpr qreal kHandleSide = 22;
constexpr qreal kHandleRadius = 3;
constexpr qreal kHandleOutline = 1.5;
constexpr qreal kCropOutline = 2;
constexpr qreal kDarkening = 0.45;

// The desktop's drag rule, except that a side whose range is empty (a start rectangle
// thinner than 0.01 at a border) keeps its start value.
MediaCropRect draggedCrop(media_crop_dialog::CropDragMode mode, const MediaCropRect &start, double dx,
                          double dy);
// The first frame of the picture within the decoder's allocation limit; null on failure.
QImage decodeImage(const QByteArray &bytes);

}  // namespace mobile_media_crop

// The picture fitted into the area with the crop drawn over it; drags draw, move and
// resize the crop by the phone's reaches.
class MobileImageCropArea : public QWidget {
  Q_OBJECT

 public:
  MobileImageCropArea(const QByteArray &bytes, std::optional<MediaCropRect> rect,
                      std::function<void(const MediaCropRect &)> onChanged, QWidget *parent = nullptr);

  const QImage &image() const { return _image; }
  QRectF imgRect() const;
  media_crop_dialog::CropDragMode dragMode() const { return _dragMode; }

  void _onPanStart(QPointF point);
  void _onPanUpdate(QPointF point);
  void _onPanEnd();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  void change(const MediaCropRect &rect);

  QImage _image;
  std::optional<MediaCropRect> _rect;
  std::function<void(const MediaCropRect &)> _onChanged;
  media_crop_dialog::CropDragMode _dragMode = media_crop_dialog::CropDragMode::none;
  std::optional<QPointF> _dragStart;
  std::optional<MediaCropRect> _startRect;
};

// The crop dialog: title and hint, the crop area, and a footer with the crop as
// percentages, Cancel, Reset and Confirm. Where one row cannot hold the percentages and
// the buttons (a 360-wide phone), the percentages take a line of their own above them.
class MobileMediaCropDialog : public QDialog {
  Q_OBJECT

 public:
  MobileMediaCropDialog(const QByteArray &bytes, std::optional<MediaCropRect> initialRect,
                        QWidget *parent = nullptr);

  const std::optional<MediaCropRect> &rect() const { return _rect; }
  // The answer once closed: none (cancelled), the all-zero rectangle (reset) or the crop.
  const std::optional<MediaCropRect> &answer() const { return _result; }
  MobileImageCropArea *area() const { return _area; }
  QLabel *footerLabel() const { return _footer; }
  QPushButton *cancelButton() const { return _cancel; }
  QPushButton *resetButton() const { return _reset; }
  QPushButton *confirmButton() const { return _confirm; }

  void _cancelPressed();
  void _resetPressed();
  void _confirmPressed();
  // Whether the percentages and the buttons share one row at the dialog's width.
  bool footerInOneRow() const { return _footerOneRow; }

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void refresh();
  void placeFooter();

  std::optional<MediaCropRect> _rect;
  std::optional<MediaCropRect> _result;
  MobileImageCropArea *_area = nullptr;
  QLabel *_footer = nullptr;
  QGridLayout *_footerGrid = nullptr;
  bool _footerOneRow = true;
  bool _footerPlaced = false;
  QPushButton *_cancel = nullptr;
  QPushButton *_reset = nullptr;
  QPushButton *_confirm = nullptr;
};

// Opens the crop dialog over parent on the picture's bytes with the shape's crop and
// answers a normalised rectangle (left, top, right, bottom as a QRectF's corners), the
// empty rectangle after Reset, or none after Cancel.
QCoro::Task<std::optional<QRectF>> showMobileMediaCropDialog(QPointer<QWidget> parent, QByteArray imageBytes,
                                                             std::optional<QRectF> initialRect);
