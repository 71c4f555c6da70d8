#pragma once

#include <QPointer>
#include <QWidget>

class MobileLabelContentEditorController;
class QToolButton;

// The area below the canvas: a 73 h row of the seven tools (text, shape, barcode, 2D
// code, image, RFID, table) that sets the active tool, and below it the opaque panel
// area of the active tool.
class MobileEditorBottomToolbar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kToolCount = 7;

  explicit MobileEditorBottomToolbar(MobileLabelContentEditorController &controller,
                                     QWidget *parent = nullptr);
  QToolButton *toolButton(int index) const;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void refresh();

  QPointer<MobileLabelContentEditorController> _controller;
  QList<QToolButton *> _tools;
};
