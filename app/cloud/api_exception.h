#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

// The error of every cloud call: a machine-readable code (the server's "error" or one
// of the client's own), a detail message, the server's request id when it sent one, and
// the HTTP status (0 when no reply arrived or the client found the fault itself).
class ApiException : public std::runtime_error {
 public:
  ApiException(QString error, QString message, std::optional<QString> requestId = std::nullopt,
               int statusCode = 0);

  const QString &error() const { return _error; }
  const QString &message() const { return _message; }
  const std::optional<QString> &requestId() const { return _requestId; }
  int statusCode() const { return _statusCode; }
  bool isNetworkFailure() const { return _error == QStringLiteral("network_error"); }
  // A bad response because it was far larger than any the cloud sends.
  static ApiException replyTooLarge(int statusCode);
  bool isReplyTooLarge() const { return _replyTooLarge; }

  // "ApiException(<error>, <message>[, req=<id>])".
  QString toString() const;

 private:
  QString _error;
  QString _message;
  std::optional<QString> _requestId;
  int _statusCode = 0;
  bool _replyTooLarge = false;
};
