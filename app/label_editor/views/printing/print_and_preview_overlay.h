#pragma once

#include "shell/widgets/clock_animation.h"

#include <QGraphicsView>
#include <QImage>
#include <QPointer>
#include <QTransform>
#include <QWidget>

#include <memory>

class ChangePageNum;
class LabelEditorController;
class PrintAndPreviewController;
class PrintSidebar;
class PreviewCardItem;
class PreviewEdgeTip;
namespace shell {
class OverlayControllers;
}

// The opening zoom of the preview: 1 when the label or the viewport has no size, else
// the larger zoom that fits 85 % of the viewport, within 0.2 .. 1.0.
double computePreviewFitScale(QSizeF viewport, double labelHeightPx, double labelWidthPx);
// The shared view matrix: scaled by scale, then translated so that canvas point
// (5000, centreY) sits at the viewport's centre.
QTransform previewViewMatrix(QSizeF viewport, double scale, double centreY);
// The translation of previewViewMatrix before scaling (canvas units).
QPointF previewViewTranslation(QSizeF viewport, double scale, double centreY);
// The pixel ratio of a capture: clamp(device ratio x 1.2, 1.5, 3.0), lowered so that the
// longer side of a w x h picture stays within 8192 pixels; 0 when even ratio 0.1 does
// not fit (the page is not captured).
double previewCaptureRatio(double devicePixelRatio, double widthPx, double heightPx);

// One page of the preview: a view of its own 10000 x 10000 scene holding the label
// card, at the overlay's shared matrix; no interaction, the wheel zooms.
class PreviewPageViewport : public QGraphicsView {
  Q_OBJECT

 public:
  PreviewPageViewport(LabelEditorController &editor, PrintAndPreviewController &preview,
                      QWidget *parent = nullptr);
  ~PreviewPageViewport() override;

  // Shows the page (0: none) in the layout of single or double page.
  void showPage(int page, bool doublePage, bool highlighted);
  int page() const { return _page; }
  void setViewMatrix(const QTransform &matrix);
  // The opaque widget floating over the page (the page bar), which the page's repaints
  // leave out.
  void setCover(QWidget *cover) { _cover = cover; }
  PreviewCardItem *card() const { return _card; }
  // The page's live content rendered at the ratio, unturned; a null image when the page
  // shows no live copies.
  QImage captureLive(double ratio) const;
  // Told the vertical scroll of each wheel event (positive downwards, one notch 100).
  std::function<void(double dy)> onScroll;

 protected:
  void wheelEvent(QWheelEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void drawBackground(QPainter *painter, const QRectF &rect) override;

 private:
  void applyMatrix();

  QPointer<LabelEditorController> _editor;
  QPointer<PrintAndPreviewController> _preview;
  QGraphicsScene *_scene;
  PreviewCardItem *_card;
  QTransform _matrix;
  QPointer<QWidget> _cover;
  int _page = 0;
};

// The print preview over the editor: a dimmed window, a rounded panel with one or two
// page viewports, a divider and the print sidebar, and the page changer at the bottom
// of the page area. Pages show live copies of the elements while the preview holds
// them, else the picture captured from them, else a spinner while loading.
class PrintAndPreviewOverlay : public QWidget {
  Q_OBJECT

 public:
  static constexpr qint64 kFadeMs = 450;
  static constexpr qreal kBackdropOpacity = 0.45;
  static constexpr qint64 kCaptureDelayMs = 220;

  PrintAndPreviewOverlay(shell::OverlayControllers &overlayControllers, PrintAndPreviewController &preview,
                         LabelEditorController &editor, QWidget *parent = nullptr);
  ~PrintAndPreviewOverlay() override;

  // Lets the editor's preview show this overlay in the editor's first overlay slot.
  static void installPresenter(LabelEditorController &editor);

  // Starts closing: the preview is dismissed, the panel fades out sliding 20 px down.
  void buildOut();
  // The zoom function handed to the preview.
  void _zoomInOut(double zoom);
  void _zoomToCenter(double zoom);
  void _handleScrollZoom(double dy);
  void _scheduleRasterCapture();
  void _captureVisibleViewports();

  bool isShown() const { return _shown; }
  double topOffset() const { return _topOffset; }
  const QTransform &viewMatrix() const { return _matrix; }
  double currentScale() const;
  PreviewPageViewport *leftViewport() const { return _left; }
  PreviewPageViewport *rightViewport() const { return _right; }
  QWidget *rightPlaceholder() const { return _rightEmpty; }
  QWidget *panel() const { return _panel; }
  PrintSidebar *sidebar() const { return _sidebar; }
  ChangePageNum *pageChanger() const { return _changer; }
  PreviewEdgeTip *edgeTip() const { return _edgeTip; }
  bool captureScheduled() const { return _captureScheduled; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  void buildIn();
  void initTransform();
  void refresh();
  void layoutPanel();
  void closeAfterFade();
  void setMatrix(const QTransform &matrix);
  QSizeF viewportSize() const;
  // The part of the page area the label is fitted into: above the page bar.
  QSizeF fitArea() const;
  void captureViewport(PreviewPageViewport *viewport, int page);

  shell::OverlayControllers &_overlay;
  QPointer<PrintAndPreviewController> _preview;
  QPointer<LabelEditorController> _labelEditorController;
  bool _shown = false;
  double _topOffset = 50;
  QTransform _matrix;
  bool _captureScheduled = false;
  ui_widgets::ClockAnimation _fade;
  ui_widgets::ClockAnimation _slide{50};
  QWidget *_panel = nullptr;
  PreviewPageViewport *_left = nullptr;
  PreviewPageViewport *_right = nullptr;
  QWidget *_rightEmpty = nullptr;
  QWidget *_divider = nullptr;
  PrintSidebar *_sidebar = nullptr;
  PreviewEdgeTip *_edgeTip = nullptr;
  ChangePageNum *_changer = nullptr;
};
