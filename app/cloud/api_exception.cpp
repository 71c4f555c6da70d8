/*
 * Composes the exception's text once, at construction, so toString only converts what() back.
 */
#include "cloud/api_exception.h"

namespace {

std::string apiExceptionText(const QString &error, const QString &message, const std::optional<QString> &id) {
  QString text = QStringLiteral("ApiException(") + error + QStringLiteral(", ") + message;
  if (id) {
    text += QStringLiteral(", req=") + *id;
  }
  return (text + QStringLiteral(")")).toStdString();
}

}  // namespace

// The base class is built first and reads the strings before the members move from them.
ApiException::ApiException(QString error, QString message, std::optional<QString> requestId, int statusCode)
    : std::runtime_error(apiExceptionText(error, message, requestId)),
      _error(std::move(error)),
      _message(std::move(message)),
      _requestId(std::move(requestId)),
      _statusCode(statusCode) {}

ApiException ApiException::replyTooLarge(int statusCode) {
  ApiException tooLarge(
      QStringLiteral("bad_response"),
      QStringLiteral("HTTP ") + QString::number(statusCode) + QStringLiteral(": response too large"),
      std::nullopt, statusCode);
  // Only this factory sets the flag, so any other bad_response, even with the same message, does
  // not count as too large.
  tooLarge._replyTooLarge = true;
  return tooLarge;
}

QString ApiException::toString() const {
  return QString::fromStdString(what());
}
