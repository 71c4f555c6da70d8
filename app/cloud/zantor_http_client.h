#pragma once

#include "core/json_fwd.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <optional>

// The HTTP client of the maker's cloud back end. Requests go to the configured base
// address ("cloudBaseUrl") followed by the path, carry JSON, and every failure
// reaches the caller as ApiException. Only unauthenticated calls exist so far: the
// session and its bearer token arrive with the account screens.
namespace ZantorHttpClient {

inline constexpr qint64 kDefaultTimeoutMs = 15000;

// The configured base address, trimmed; a test may set its own.
QString base();
void setBase(std::optional<QString> base);

// Sends POST base + path with body (a JSON object) when given; gives the decoded JSON
// reply, or null when the reply had no body. Throws ApiException.
QCoro::Task<nlohmann::ordered_json> post(QString path, std::optional<nlohmann::ordered_json> body,
                                         std::optional<qint64> timeoutOverrideMs = std::nullopt);

// Decodes a reply (status and body) the way every call does; throws ApiException.
nlohmann::ordered_json decodeReply(const QString &method, const QString &path, int status,
                                   const QByteArray &body);

// Installed by the language controller: the application's language code ("en", "zh",
// "cs", "es"). Unset: the platform locale decides.
void setLanguageCodeProvider(std::function<QString()> provider);
// The provider installed last (empty when none is).
const std::function<QString()> &languageCodeProvider();

// The "Accept-Language" value for the application language code and the platform
// locale name, either possibly missing.
QString acceptLanguageFor(const std::optional<QString> &appLanguage,
                          const std::optional<QString> &platformLocale);

}  // namespace ZantorHttpClient
