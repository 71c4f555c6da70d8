#pragma once

#include "mobile_label_editor_pages/rendering/mobile_canvas_content.h"

#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class MobileLabelContentEditorController;
class MobileShape;
class PrintAndPreviewController;
class QLabel;
class QToolButton;

// The top of the print screen: the label drawn to scale as it prints, one page
// (record) at a time, with the canvas's own drawings in their read-only form. It zooms
// between 1 and 5 (wheel or pinch; drag pans), a chip shows a zoom other than 100 % and
// resets it, a pill with arrows turns the pages, and a horizontal fling turns them too
// while the label is not zoomed. Shapes that reach out of the label get red frames.
class MobilePrintPreviewArea : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    // The label size and the quantity; none: nothing drawn.
    PrintAndPreviewController *print = nullptr;
    int page = 1;
    int startRecord = 1;
    // Asked to turn the page by -1 or +1.
    std::function<void(int delta)> onChangePage;
  };

  static constexpr double kMinZoom = 1;
  static constexpr double kMaxZoom = 5;
  // A fling turns the page from this speed on, in design units per second.
  static constexpr double kFlingVelocity = 160;
  static constexpr double kFrameWidth = 1.5;

  MobilePrintPreviewArea(MobileLabelContentEditorController &document, QWidget *parent = nullptr);
  void setParams(Params params);

  // Screen units per mm: the label fitted into the available width (the screen width
  // less 80 units, else the offered width) and 28 % of the screen height (96..260).
  static double scaleFor(double availableWidth, double screenHeight, double labelWidthMm,
                         double labelHeightMm);
  double scale() const { return _scale; }
  // The drawn label, at least 1 × 1.
  QSizeF labelSize() const { return _labelSize; }
  // By the document's label shape: 0 rounded (12 units), 1 square, else half the height.
  double cornerRadius() const;
  static int _previewTotalPages(const PrintAndPreviewController *print);
  int totalPages() const { return _previewTotalPages(_params.print); }
  int safePage() const;

  double _currentZoomScale() const { return _zoom; }
  void setZoom(double zoom, QPointF anchor = {});
  void _resetZoom();
  // The end of a horizontal drag with its velocity (units per second, right positive);
  // whether it turned the page.
  bool endSwipe(double velocity);

  QToolButton *zoomChip() const;
  // The zoom factor times 100, cut to a whole number, and "%".
  QString zoomText() const;
  QWidget *pagePill() const;
  QLabel *pageText() const { return _pageText; }
  QToolButton *previousButton() const { return _previous; }
  QToolButton *nextButton() const { return _next; }
  // The drawing of the shown page, in label units (the label's top-left at 0, 0).
  std::shared_ptr<CanvasNode> content() const { return _content; }

  // The linked data a shape shows on the page (page 1 is the first record, moved on by
  // the start record for spreadsheet sources), processed as the shape processes its
  // data; the shape's own data when it has no source.
  static QString _pageDataFor(const MobileShape &shape, int page, int startRecord);
  // The printed size of a text in mm: laid out on one line, or wrapped at maxWidthMm
  // (else the shape's width) for multiLine; single lines narrowed by the aspect ratio;
  // a margin of 2 canvas units both ways.
  static QSizeF _measureTextPrintSizeMm(bool multiLine, const MobileShape &shape, const QString &text,
                                        std::optional<double> fontSizeMm = std::nullopt,
                                        std::optional<double> maxWidthMm = std::nullopt);
  // The text box the preview draws: the desktop element's box (else the shape's) grown
  // to the measured text, its centre moved with the growth by the alignment.
  static MobileCanvasContent::Preview::TextBox textBoxOf(const MobileShape &shape, const QString &shown);

  QSize sizeHint() const override;

 protected:
  bool event(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  void relayout();
  QRectF cardRect() const;
  void clampPan();

  MobileLabelContentEditorController &_document;
  Params _params;
  MobileCanvasContent _canvas;
  std::shared_ptr<CanvasNode> _content;
  double _scale = 1;
  QSizeF _labelSize{1, 1};
  double _zoom = 1;
  QPointF _pan;
  std::optional<QPointF> _dragFrom;
  QPointF _dragStart;
  qint64 _dragStartMs = 0;
  QWidget *_chip = nullptr;
  QWidget *_pill = nullptr;
  QLabel *_pageText = nullptr;
  QToolButton *_previous = nullptr;
  QToolButton *_next = nullptr;
};
