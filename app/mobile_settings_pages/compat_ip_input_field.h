#pragma once

#include <QLineEdit>

// The address field of the compatibility network dialog: digits and dots only, at
// most 15 characters, the numeric keyboard; its done key hides the keyboard.
class CompatIpInputField : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int MaxLength = 15;

  explicit CompatIpInputField(const QString &placeholder, QWidget *parent = nullptr);
};
