#pragma once

#include "shell/widgets/clock_animation.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The dark layer over the whole print screen while barcode samples of a preview page
// are checked: a turning spinner, the text and a Cancel that stops the check.
class MobilePrintVerificationOverlay : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTurnMs = 1000;

  MobilePrintVerificationOverlay(std::function<void()> onCancel, QWidget *parent);
  // Shows the layer over its parent with the count of barcodes checked.
  void showFor(int barcodeCount);
  QString text() const;
  QPushButton *cancelButton() const { return _cancel; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

 private:
  QLabel *_text;
  QPushButton *_cancel;
  QWidget *_spinner;
  ui_widgets::ClockAnimation _turn;
};
