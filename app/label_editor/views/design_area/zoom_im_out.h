#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>

class LabelEditorController;

// The zoom control in the design area's bottom-left corner: the hand-tool button above
// a pill with zoom out, the zoom as a percentage (a click fits the label to the
// window) and zoom in. It keeps no zoom of its own: it shows the editor's, and repaints
// whenever the zoom or the pan mode changes.
class ZoomInOut : public QWidget {
  Q_OBJECT

 public:
  static constexpr double gap = 55;
  static constexpr double pillWidth = 125;
  static constexpr double pillHeight = 35;
  static constexpr double handWidth = 39;
  static constexpr double handHeight = 35;
  static constexpr double handRightMargin = 81;
  static constexpr double handBottomMargin = 10;
  static constexpr double buttonWidth = 39;
  static constexpr double iconSize = 18;
  static constexpr double iconGap = 6;
  static constexpr double handIconSize = 22.5;
  static constexpr int dimmedAlpha = 150;
  // The control's own box: the hand button over the pill.
  static constexpr double controlHeight = handHeight + handBottomMargin + pillHeight;

  explicit ZoomInOut(LabelEditorController *editor, QWidget *parent = nullptr);

  // The percentage text of a zoom: round(z x 100) and "%".
  static QString percentText(double zoom);
  // The zoom that fits a label (mm) into a window of this size: the window less the
  // editor's fixed bars, x 0.9, kept within 0.2 .. 5.0, then x 0.8.
  static double fitZoom(QSizeF window, QSizeF labelMm);

  void zoomOut();
  void zoomIn();
  void fitToWindow();
  void toggleHandTool();

  // The regions, in the control's own pixels.
  QRectF handRect() const;
  QRectF pillRect() const;
  QRectF zoomOutRect() const;
  QRectF zoomInRect() const;
  QRectF textRect() const;
  QString shownText() const;
  bool zoomOutHovered() const { return _zoomOutHover; }
  bool zoomInHovered() const { return _zoomInHover; }
  bool textHovered() const { return _textHover; }
  bool handHovered() const { return _handHover; }
  // The hand tool's icon: the hand while pan mode is on, the arrow otherwise.
  QString handIcon() const;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  void updateHover(QPointF pos);

  QPointer<LabelEditorController> _editor;
  bool _zoomInHover = false;
  bool _zoomOutHover = false;
  bool _textHover = false;
  bool _handHover = false;
};
