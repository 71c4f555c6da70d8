#include "mobile_settings_pages/compat_ip_input_field.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QRegularExpressionValidator>

CompatIpInputField::CompatIpInputField(const QString &placeholder, QWidget *parent) : QLineEdit(parent) {
  setObjectName(QStringLiteral("compatIpInputField"));
  setPlaceholderText(placeholder);
  setMaxLength(MaxLength);
  // Typed and pasted text alike: anything but digits and dots is refused.
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,15}")), this));
  setInputMethodHints(Qt::ImhFormattedNumbersOnly | Qt::ImhNoPredictiveText);
  connect(this, &QLineEdit::returnPressed, this, [] { QGuiApplication::inputMethod()->hide(); });
}
