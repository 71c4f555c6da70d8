#pragma once

#include <QLineEdit>

// The address field of the compatibility network dialog: digits and dots only, at
// most 15 characters, the numeric keyboard; its done key hides the keyboard. Whenever it
// gains the focus (a tap included) its address is selected whole, so that typing
// replaces the last address instead of adding to it.
class CompatIpInputField : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int MaxLength = 15;

  explicit CompatIpInputField(const QString &placeholder, QWidget *parent = nullptr);

 protected:
  void focusInEvent(QFocusEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  bool _pressGaveFocus = false;
};
