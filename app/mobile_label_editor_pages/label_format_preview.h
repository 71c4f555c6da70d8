#pragma once

// The setup page's to-scale drawing of one row of labels on a strip of paper, with the
// label width, label height and (for more than one column) the column gap marked and
// written in the display unit. It follows the setup controller and the display unit.

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

class MobileLabelEditorController;

// Where every part of the drawing goes, in the preview's own pixels.
struct LabelSpecPreviewLayout {
  double scale = 1;      // pixels per mm
  double blockLeft = 0;  // the leading column's left edge
  QRectF paperBox;       // dark paper, 8 mm around the labels
  std::vector<QRectF> labels;
  double labelRadius = 0;                 // corner radius of every label
  QRectF widthMark;                       // the horizontal mark over the first label (height 1)
  QRectF heightMark;                      // the vertical mark beside the box (width 12)
  QRectF gapMark;                         // under the first gap; empty for one column
  QRectF widthChip, heightChip, gapChip;  // heightChip before its quarter turns
  QString widthText, heightText, gapText;
  double height = 0;  // the whole drawing
};

class LabelSpecPreview : public QWidget {
  Q_OBJECT

 public:
  static inline const QColor kPageBackground = QColor(0x1E, 0x1E, 0x1E);
  static inline const QColor kPaperColor = QColor(0x55, 0x55, 0x55);

  explicit LabelSpecPreview(MobileLabelEditorController *controller, QWidget *parent = nullptr);

  // The drawing for a screen of screenSize, the values of the controller and the unit.
  static LabelSpecPreviewLayout layoutFor(QSizeF screenSize, double width, double height, int columns,
                                          double gap, int shape, double cornerRadius, bool inch);
  const LabelSpecPreviewLayout &currentLayout() const { return _layout; }

  QSize sizeHint() const override;
  // Never wider than the screen it is shown on: the width follows the screen.
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void rebuild();

  QPointer<MobileLabelEditorController> _controller;
  LabelSpecPreviewLayout _layout;
};
