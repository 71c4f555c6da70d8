#include "mobile_settings_pages/compat_ip_input_field.h"

#include "core/number_entry.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QRegularExpressionValidator>

#include <utility>

CompatIpInputField::CompatIpInputField(const QString &placeholder, QWidget *parent) : QLineEdit(parent) {
  setObjectName(QStringLiteral("compatIpInputField"));
  setPlaceholderText(placeholder);
  setMaxLength(MaxLength);
  // Typed and pasted text alike: anything but digits and dots is refused.
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,15}")), this));
  number_entry::markAddressField(this);
  setInputMethodHints(Qt::ImhFormattedNumbersOnly | Qt::ImhNoPredictiveText);
  connect(this, &QLineEdit::returnPressed, this, [] { QGuiApplication::inputMethod()->hide(); });
}

void CompatIpInputField::focusInEvent(QFocusEvent *event) {
  QLineEdit::focusInEvent(event);
  selectAll();
  // The press that gave the focus would place the cursor next.
  _pressGaveFocus = event->reason() == Qt::MouseFocusReason;
}

void CompatIpInputField::mousePressEvent(QMouseEvent *event) {
  QLineEdit::mousePressEvent(event);
  if (std::exchange(_pressGaveFocus, false)) {
    selectAll();
  }
}
