#include "cloud/zantor_http_client.h"

#include "cloud/api_exception.h"
#include "cloud/http_exchange.h"
#include "core/app_config.h"
#include "core/sdk_log.h"

#include <nlohmann/json.hpp>

#include <QLocale>
#include <QStringDecoder>
#include <QUrl>

namespace ZantorHttpClient {

namespace {

std::optional<QString> &baseOverride() {
  static std::optional<QString> value;
  return value;
}

std::function<QString()> &languageProvider() {
  static std::function<QString()> provider;
  return provider;
}

QString zantorReplyText(const QByteArray &body) {
  QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = strict.decode(body);
  if (strict.hasError()) {
    text = QString::fromUtf8(body);  // malformed sequences replaced
  }
  return text;
}

QString zantorJsonText(const nlohmann::ordered_json &object, const char *key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    return {};
  }
  return it->is_string() ? QString::fromStdString(it->get<std::string>())
                         : QString::fromStdString(it->dump());
}

QString currentAcceptLanguage() {
  std::optional<QString> app;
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
  if (status != 204 && !text.trimmed().isEmpty()) {
    nlohmann::ordered_json decoded = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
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
    const nlohmann::ordered_json object = decoded.is_object() ? decoded : nlohmann::ordered_json::object();
    QString code = zantorJsonText(object, "error");
    if (code.isEmpty()) {
      code = QStringLiteral("unknown_error");
    }
    std::optional<QString> requestId;
    if (object.contains("request_id") && !object["request_id"].is_null()) {
      requestId = zantorJsonText(object, "request_id");
    }
    const QString line = where + QStringLiteral(" HTTP ") + QString::number(status) + QLatin1Char(' ') +
                         code + QStringLiteral(" req=") + requestId.value_or(QStringLiteral("null"));
    if (status < 500) {
      sdk_func::info(line);
    } else {
      sdk_func::error(line);
    }
    QString message = zantorJsonText(object, "message");
    if (!object.contains("message") || object["message"].is_null()) {
      message = QStringLiteral("HTTP ") + QString::number(status);
    }
    throw ApiException(code, message, requestId, status);
  }
  if (status < 400) {
    return nullptr;
  }
  sdk_func::error(where + QStringLiteral(" HTTP ") + QString::number(status) + QStringLiteral(" 空响应体"));
  throw ApiException(QStringLiteral("bad_response"),
                     QStringLiteral("HTTP ") + QString::number(status) + QStringLiteral(" with empty body"),
                     std::nullopt, status);
}

QCoro::Task<nlohmann::ordered_json> post(QString path, std::optional<nlohmann::ordered_json> body,
                                         std::optional<qint64> timeoutOverrideMs) {
  const qint64 limit = timeoutOverrideMs.value_or(kDefaultTimeoutMs);
  const QString root = base();
  QNetworkRequest request(QUrl(root + path));
  request.setRawHeader("Accept", "application/json");
  request.setRawHeader("Accept-Language", currentAcceptLanguage().toUtf8());
  QByteArray payload;
  if (body) {
    request.setRawHeader("Content-Type", "application/json; charset=utf-8");
    payload = QByteArray::fromStdString(body->dump());
  }
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  auto running = cloud::exchange(QByteArrayLiteral("POST"), request, payload, nullptr, limit);
  const cloud::HttpOutcome outcome = co_await std::move(running);
  const QString where = QStringLiteral("[ZantorHttpClient] POST ") + path;
  switch (outcome.failure) {
    case cloud::HttpOutcome::Failure::TimedOut:
      sdk_func::error(where + QStringLiteral(" 请求超时(") + QString::number(limit / 1000) +
                      QStringLiteral("s) base=") + root);
      throw ApiException(QStringLiteral("network_error"), QStringLiteral("request timed out"));
    case cloud::HttpOutcome::Failure::Socket:
      sdk_func::error(where + QStringLiteral(" 网络不可达 base=") + root + QStringLiteral(": ") +
                      outcome.errorText);
      throw ApiException(QStringLiteral("network_error"), outcome.errorText);
    case cloud::HttpOutcome::Failure::Transport:
      sdk_func::error(where + QStringLiteral(" 传输失败 base=") + root + QStringLiteral(": ") +
                      outcome.errorText);
      throw ApiException(QStringLiteral("network_error"), outcome.errorText);
    case cloud::HttpOutcome::Failure::ReplyTooLarge:
      sdk_func::error(where + QStringLiteral(" 传输失败 base=") + root + QStringLiteral(": reply too large"));
      throw ApiException(QStringLiteral("network_error"), QStringLiteral("reply too large"));
    case cloud::HttpOutcome::Failure::None:
      break;
  }
  co_return decodeReply(QStringLiteral("POST"), path, outcome.status, outcome.body);
}

}  // namespace ZantorHttpClient
