/*
 * Works out where cloud requests go, which headers they carry and how a reply becomes JSON or an
 * ApiException. Two process-wide values steer this: an optional base address that takes precedence
 * over the configured one, and a callable that gives the application's language. Both are read
 * anew on each use, so a change counts from the next call. Decoding judges status and body
 * together, while asMap is a separate, later check, because a successful reply may be any JSON
 * value.
 */
#include "cloud/zantor_http_client.h"

#include "cloud/api_exception.h"
#include "cloud/cloud_json_text.h"
#include "core/app_config.h"
#include "core/outside_json.h"
#include "core/sdk_log.h"

#include <nlohmann/json.hpp>

#include <QLocale>
#include <QStringDecoder>
#include <QUrl>

namespace ZantorHttpClient {

namespace {

// A static inside a function is set up on first use, whatever the order of other globals. Callers
// write through the reference.
std::optional<QString> &baseOverride() {
  static std::optional<QString> value;
  return value;
}

std::function<QString()> &languageProvider() {
  static std::function<QString()> provider;
  return provider;
}

QString zantorReplyText(const QByteArray &body) {
  // Stateless makes a sequence cut off at the end an error, instead of holding it back for a next
  // chunk that never comes.
  QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = strict.decode(body);
  if (strict.hasError()) {
    text = QString::fromUtf8(body);  // malformed sequences replaced
  }
  return text;
}

QString currentAcceptLanguage() {
  std::optional<QString> app;
  // Should the provider throw, the platform locale decides and the request can still go out.
  if (languageProvider()) {
    try {
      app = languageProvider()();
    } catch (...) {
      app.reset();
    }
  }
  return acceptLanguageFor(app, QLocale::system().name());
}

}  // namespace

QString base() {
  // An override holding the empty text still wins over the configuration; setBase(std::nullopt)
  // brings the configured address back.
  if (baseOverride()) {
    return baseOverride()->trimmed();
  }
  return core::AppConfig::current()->value(QStringLiteral("cloudBaseUrl")).value_or(QString()).trimmed();
}

void setBase(std::optional<QString> value) {
  baseOverride() = std::move(value);
}

void setLanguageCodeProvider(std::function<QString()> provider) {
  languageProvider() = std::move(provider);
}

const std::function<QString()> &languageCodeProvider() {
  return languageProvider();
}

QString acceptLanguageFor(const std::optional<QString> &appLanguage,
                          const std::optional<QString> &platformLocale) {
  QString tag = appLanguage && !appLanguage->isEmpty() ? *appLanguage : platformLocale.value_or(QString());
  tag = tag.replace(QLatin1Char('_'), QLatin1Char('-')).trimmed();
  if (tag.isEmpty()) {
    return QStringLiteral("en");
  }
  // The language part alone decides the fixed cases: "en_GB" gives "en" and "zh_TW" gives "zh-CN".
  // Others keep their region, with English as second choice: "cs_CZ" gives "cs-CZ, en;q=0.8".
  const QString primary = tag.section(QLatin1Char('-'), 0, 0).toLower();
  if (primary == QStringLiteral("zh")) {
    return QStringLiteral("zh-CN");
  }
  if (primary == QStringLiteral("en")) {
    return QStringLiteral("en");
  }
  return tag + QStringLiteral(", en;q=0.8");
}

nlohmann::ordered_json decodeReply(const QString &method, const QString &path, int status,
                                   const QByteArray &body) {
  const QString where = QStringLiteral("[ZantorHttpClient] ") + method + QLatin1Char(' ') + path;
  const QString text = zantorReplyText(body);
  // A 204 has no content by definition, so its body isn't parsed; a body of white space counts as
  // empty too.
  if (status != 204 && !text.trimmed().isEmpty()) {
    // A number may stand for a text (a token, an id): one too long for 64 bits keeps
    // its digits as the server sent them.
    nlohmann::ordered_json decoded =
        core::parseOutsideJson(text.toStdString(), nullptr, core::OutsideNumbers::longIntegersAsText);
    // This comes before the status test, so a 200 with an HTML page is "bad_response" as well.
    if (decoded.is_discarded()) {
      sdk_func::error(where + QStringLiteral(" HTTP ") + QString::number(status) +
                      QStringLiteral(" 返回非 JSON（可能路径不存在或反代错误页）"));
      throw ApiException(
          QStringLiteral("bad_response"),
          QStringLiteral("HTTP ") + QString::number(status) + QStringLiteral(": non-JSON response"),
          std::nullopt, status);
    }
    if (status < 400) {
      return decoded;
    }
    // An error reply that is an array or a plain value is read as an empty object, which leads to
    // "unknown_error" and a message such as "HTTP 502" below.
    const nlohmann::ordered_json object = decoded.is_object() ? decoded : nlohmann::ordered_json::object();
    QString code = cloud::jsonText(object, "error");
    if (code.isEmpty()) {
      code = QStringLiteral("unknown_error");
    }
    std::optional<QString> requestId;
    if (object.contains("request_id") && !object["request_id"].is_null()) {
      requestId = cloud::jsonText(object, "request_id");
    }
    const QString line = where + QStringLiteral(" HTTP ") + QString::number(status) + QLatin1Char(' ') +
                         code + QStringLiteral(" req=") + requestId.value_or(QStringLiteral("null"));
    if (status < 500) {
      sdk_func::info(line);
    } else {
      sdk_func::error(line);
    }
    QString message = cloud::jsonText(object, "message");
    if (!object.contains("message") || object["message"].is_null()) {
      message = QStringLiteral("HTTP ") + QString::number(status);
    }
    throw ApiException(code, message, requestId, status);
  }
  if (status < 400) {
    // Null tells the caller there was no body; callers that need an object get an ApiException
    // from asMap.
    return nullptr;
  }
  sdk_func::error(where + QStringLiteral(" HTTP ") + QString::number(status) + QStringLiteral(" 空响应体"));
  throw ApiException(QStringLiteral("bad_response"),
                     QStringLiteral("HTTP ") + QString::number(status) + QStringLiteral(" with empty body"),
                     std::nullopt, status);
}

QList<QPair<QByteArray, QByteArray>> headers(const std::optional<QString> &token, bool hasBody) {
  QList<QPair<QByteArray, QByteArray>> list{{"Accept", "application/json"},
                                            {"Accept-Language", currentAcceptLanguage().toUtf8()}};
  if (hasBody) {
    list.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
  }
  // An empty token counts as none, so no bare "Bearer " is sent.
  if (token && !token->isEmpty()) {
    list.append(qMakePair(QByteArray("Authorization"), "Bearer " + token->toUtf8()));
  }
  return list;
}

nlohmann::ordered_json asMap(const nlohmann::ordered_json &value) {
  if (!value.is_object()) {
    throw ApiException(QStringLiteral("bad_response"), QStringLiteral("expected a JSON object"));
  }
  return value;
}

QString defaultBase() {
  core::AppConfig::Sources shipped = core::AppConfig::defaultSources();
  // With the user's file and the environment left out, local settings can't change the answer, so
  // base() may differ from it.
  shipped.userFile.clear();
  shipped.useEnvironment = false;
  return core::AppConfig(shipped).value(QStringLiteral("cloudBaseUrl")).value_or(QString()).trimmed();
}

bool baseIsLocal(const QString &value) {
  const QUrl url(value.trimmed());
  const QString host = url.host().toLower();
  if (!url.isValid() || host.isEmpty()) {
    // Without a scheme there is no host to compare: "localhost:8080" parses with "localhost" as
    // its scheme and gives false.
    return false;
  }
  return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
         host == QLatin1String("::1") || host == QLatin1String("0.0.0.0") ||
         host.endsWith(QLatin1String(".localhost")) || host.startsWith(QLatin1String("127."));
}

std::optional<QString> baseConfigurationError(const QString &value) {
  const QString trimmed = value.trimmed();
  if (trimmed.isEmpty()) {
    return QStringLiteral("API_BASE 为空：release 构建必须指向生产后端（") + defaultBase() +
           QStringLiteral("）");
  }
  const QUrl url(trimmed);
  // This precedes the local test because baseIsLocal gives false for an address without a host,
  // which would then pass as usable.
  if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
    return QStringLiteral("API_BASE 不是合法的 http(s) 地址：") + trimmed;
  }
  if (baseIsLocal(trimmed)) {
    return QStringLiteral("API_BASE 指向本机（") + trimmed +
           QStringLiteral("）：发布包会把全部账号 / OMI 请求打到用户自己的电脑");
  }
  return std::nullopt;
}

std::optional<QString> baseConfigurationError() {
  return baseConfigurationError(base());
}

}  // namespace ZantorHttpClient
