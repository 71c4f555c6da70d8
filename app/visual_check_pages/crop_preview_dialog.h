#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QWidget>

class ComparisonPane;
class QLabel;

// One crop of the OCR view at a size to read it: a box of 80 % by 72 % of the window
// over a nearly black barrier, zoomable from 0.5 to 16 and pannable, with its caption
// and a close button. A press on the barrier or Escape closes it too.
class CropPreviewDialog : public QWidget {
  Q_OBJECT

 public:
  CropPreviewDialog(QWidget *window, const QString &caption, const QImage &image, const QRectF &source,
                    const QColor &color, int quarterTurns);

  static constexpr double BarrierOpacity = 0.87;
  static constexpr double BoxWidthShare = 0.8;
  static constexpr double BoxHeightShare = 0.72;
  static constexpr double MaxScale = 16;

  ComparisonPane *pane() const { return _pane; }
  QLabel *captionLabel() const { return _caption; }
  QLabel *hintLabel() const { return _hint; }
  QWidget *closeButton() const { return _close; }
  QRect boxRect() const;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void _layOut();

  QWidget *_window;
  QColor _color;
  ComparisonPane *_pane = nullptr;
  QLabel *_caption = nullptr;
  QLabel *_hint = nullptr;
  QWidget *_close = nullptr;
  bool _fitted = false;
};
