#pragma once

#include <QWidget>

#include <functional>

class MobilePrintSpinner;
class QLabel;
class QPushButton;

// The dark layer over the whole print screen while barcode samples of a preview page
// are checked: a turning spinner, the text and a Cancel that stops the check.
class MobilePrintVerificationOverlay : public QWidget {
  Q_OBJECT

 public:
  MobilePrintVerificationOverlay(std::function<void()> onCancel, QWidget *parent);
  // Shows the layer over its parent with the count of barcodes checked.
  void showFor(int barcodeCount);
  QString text() const;
  QPushButton *cancelButton() const { return _cancel; }
  MobilePrintSpinner *spinner() const { return _spinner; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

 private:
  QLabel *_text;
  QPushButton *_cancel;
  MobilePrintSpinner *_spinner;
};
