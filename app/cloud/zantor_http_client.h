#pragma once

#include "core/json_fwd.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class CloudSessionPort;

// The one HTTP client of the maker's cloud back end. Requests go to the configured
// base address ("cloudBaseUrl") followed by the path, carry JSON, attach the session's
// bearer token when the call asks for it (renewing it once after a 401), and every
// failure reaches the caller as ApiException.
namespace ZantorHttpClient {

inline constexpr qint64 kDefaultTimeoutMs = 15000;

struct RequestOptions {
  // The call needs the session: the token is sent, and a 401 leads to one renewal and
  // one retry.
  bool authenticated = false;
  // The token is sent when there is one; a 401 is not retried.
  bool optionalAuth = false;
  std::optional<qint64> timeoutOverrideMs;
};

// The configured base address, trimmed; a test may set its own.
QString base();
void setBase(std::optional<QString> base);

// The signed-in session (not owned); none before it exists.
void setSession(CloudSessionPort *session);
CloudSessionPort *session();

// Each gives the decoded JSON reply, or null when the reply had no body. Throws
// ApiException.
QCoro::Task<nlohmann::ordered_json> get(QString path, RequestOptions options = {});
QCoro::Task<nlohmann::ordered_json> post(QString path, std::optional<nlohmann::ordered_json> body,
                                         RequestOptions options = {});
// PATCH and DELETE always need the session.
QCoro::Task<nlohmann::ordered_json> patch(QString path, nlohmann::ordered_json body);
QCoro::Task<nlohmann::ordered_json> del(QString path, nlohmann::ordered_json body);

// The value as a JSON object; throws ApiException "bad_response" otherwise.
nlohmann::ordered_json asMap(const nlohmann::ordered_json &value);

// Decodes a reply (status and body) the way every call does; throws ApiException.
nlohmann::ordered_json decodeReply(const QString &method, const QString &path, int status,
                                   const QByteArray &body);

// The request headers, in the order they are sent.
QList<QPair<QByteArray, QByteArray>> headers(const std::optional<QString> &token, bool hasBody);

// Installed by the language controller: the application's language code ("en", "zh",
// "cs", "es"). Unset: the platform locale decides.
void setLanguageCodeProvider(std::function<QString()> provider);
// The provider installed last (empty when none is).
const std::function<QString()> &languageCodeProvider();

// The "Accept-Language" value for the application language code and the platform
// locale name, either possibly missing.
QString acceptLanguageFor(const std::optional<QString> &appLanguage,
                          const std::optional<QString> &platformLocale);

// Why the base address cannot be used (empty, not an address, or this machine), or
// nothing when it can; of base() when no address is given.
std::optional<QString> baseConfigurationError();
std::optional<QString> baseConfigurationError(const QString &base);
// The base names this machine (the one rule a development setting may waive).
bool baseIsLocal(const QString &base);
// The shipped default base address.
QString defaultBase();

}  // namespace ZantorHttpClient
