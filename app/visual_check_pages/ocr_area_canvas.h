#pragma once

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <optional>

namespace ui_widgets {
class ClockAnimation;
}

namespace ocr_area_dialog {

class OcrAreaDialogState;

// The editor's preview: the camera image fitted into the canvas, the current mode's
// boxes over it (the hovered box and its anchor highlighted), the box being drawn;
// drawn under the state's zoom and pan. Pointer, wheel and gesture events go to the
// state; a click that did not move is one tap of the hidden image save.
class OcrAreaCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit OcrAreaCanvas(OcrAreaDialogState &state, QWidget *parent = nullptr);
  // The camera image as drawn (null for the white box).
  const QImage &previewImage() const { return _image; }
  // How far a box's highlight has come in (0..1), for tests.
  double highlightOf(int boxId) const;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  bool event(QEvent *event) override;

 private:
  void reloadImage();
  // Starts a 120 ms highlight change for each box whose hover state changed.
  void syncHighlights();

  OcrAreaDialogState &_state;
  QImage _image;
  QString _imagePath;
  std::optional<QPointF> _pressAt;
  bool _moved = false;
  double _gestureScale = 1.0;
  QHash<int, ui_widgets::ClockAnimation *> _highlight;
};

}  // namespace ocr_area_dialog
