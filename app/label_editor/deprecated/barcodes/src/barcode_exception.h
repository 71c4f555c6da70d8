#pragma once

#include <QString>

#include <stdexcept>

namespace deprecated {

// A rule of a symbology that the data breaks; the message says which.
class BarcodeException : public std::runtime_error {
 public:
  explicit BarcodeException(const QString &message)
      : std::runtime_error(message.toStdString()), _message(message) {}

  const QString &message() const { return _message; }
  QString toString() const { return QStringLiteral("BarcodeException: ") + _message; }

 private:
  QString _message;
};

}  // namespace deprecated
