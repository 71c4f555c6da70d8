#include "cloud/zantor_models.h"

#include "cloud/api_exception.h"
#include "cloud/cloud_json_text.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace models {

qint64 parseIntLoose(const nlohmann::ordered_json &value) {
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  constexpr qint64 kMin = std::numeric_limits<qint64>::min();
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    return u > std::uint64_t(kMax) ? kMax : qint64(u);
  }
  if (value.is_number_integer()) {
    return value.get<std::int64_t>();
  }
  if (value.is_number_float()) {
    const double d = std::trunc(value.get<double>());
    if (std::isnan(d)) {
      return 0;
    }
    // A cast of a value outside the range is undefined: clamp first.
    if (d >= 9223372036854775807.0) {
      return kMax;
    }
    if (d <= -9223372036854775808.0) {
      return kMin;
    }
    return qint64(d);
  }
  if (value.is_string()) {
    bool ok = false;
    const qint64 parsed = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok, 10);
    return ok ? parsed : 0;
  }
  return 0;
}

}  // namespace models

namespace {

std::optional<QString> profileTextOrNull(const nlohmann::ordered_json &json, const char *key) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) {
    return std::nullopt;
  }
  if (!it->is_string()) {
    throw std::invalid_argument(std::string("profile field ") + key + " is not a text");
  }
  return QString::fromStdString(it->get<std::string>());
}

nlohmann::ordered_json profileTextJson(const std::optional<QString> &text) {
  return text ? nlohmann::ordered_json(text->toStdString()) : nlohmann::ordered_json(nullptr);
}

QString profileDateText(const QDateTime &at) {
  return at.toString(Qt::ISODateWithMs);
}

// A token as text: a string, or a number in the digits it was written with; none for
// anything else (a boolean is no token either).
std::optional<QString> tokenText(const nlohmann::ordered_json &json, const char *key) {
  if (json.is_object()) {
    const auto it = json.find(key);
    if (it != json.end() && it->is_boolean()) {
      return std::nullopt;
    }
  }
  return cloud::jsonScalarText(json, key);
}

}  // namespace

AuthTokens AuthTokens::fromJson(const nlohmann::ordered_json &json) {
  // A number stands for its text (written with the digits the server sent); a boolean,
  // a list or an object is no token, and an answer holding one is refused like one
  // without tokens, so nothing of it is stored.
  const std::optional<QString> access = tokenText(json, "access_token");
  const std::optional<QString> refresh = tokenText(json, "refresh_token");
  const std::optional<QString> type = cloud::jsonScalarText(json, "token_type");
  if (!access || !refresh || access->isEmpty() || refresh->isEmpty()) {
    throw ApiException(QStringLiteral("bad_response"),
                       QStringLiteral("token response is missing access_token or refresh_token"));
  }
  if (access->size() > kMaxTokenLength || refresh->size() > kMaxTokenLength) {
    throw ApiException(
        QStringLiteral("bad_response"),
        QStringLiteral("token response holds a token longer than %1 characters").arg(kMaxTokenLength));
  }
  if (!type) {
    throw ApiException(QStringLiteral("bad_response"),
                       QStringLiteral("token response has no text as token_type"));
  }
  AuthTokens tokens;
  tokens.accessToken = *access;
  tokens.refreshToken = *refresh;
  if (json.contains("token_type") && !json["token_type"].is_null()) {
    tokens.tokenType = *type;
  }
  tokens.expiresIn = json.contains("expires_in") ? models::parseIntLoose(json["expires_in"]) : 0;
  if (json.contains("user") && json["user"].is_object()) {
    tokens.user = AppUser::fromJson(json["user"]);
  }
  return tokens;
}

AuthTokens AuthTokens::copyWith(std::optional<AppUser> otherUser) const {
  AuthTokens copy = *this;
  copy.user = std::move(otherUser);
  return copy;
}

std::optional<QDateTime> UserProfile::_parseDate(const nlohmann::ordered_json &value) {
  if (!value.is_string() || value.get<std::string>().empty()) {
    return std::nullopt;
  }
  const QString text = QString::fromStdString(value.get<std::string>());
  QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!parsed.isValid()) {
    parsed = QDateTime::fromString(text, Qt::ISODate);
  }
  return parsed.isValid() ? std::optional<QDateTime>(parsed) : std::nullopt;
}

UserProfile UserProfile::fromJson(const nlohmann::ordered_json &json) {
  if (!json.is_object()) {
    throw std::invalid_argument("profile is not an object");
  }
  const auto field = [&json](const char *key) {
    return json.contains(key) ? json[key] : nlohmann::ordered_json(nullptr);
  };
  UserProfile profile;
  profile.id = cloud::jsonText(json, "id");
  profile.updatedAt = _parseDate(field("updated_at"));
  profile.name = profileTextOrNull(json, "name");
  profile.createdAt = _parseDate(field("created_at")).value_or(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
  profile.email = cloud::jsonText(json, "email");
  profile.phoneNumber = profileTextOrNull(json, "phone_number");
  profile.region = profileTextOrNull(json, "region");
  profile.organization = profileTextOrNull(json, "organization");
  profile.address = profileTextOrNull(json, "address");
  profile.omiToken = models::parseIntLoose(field("omi_token"));
  return profile;
}

nlohmann::ordered_json UserProfile::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["id"] = id.toStdString();
  json["updated_at"] = updatedAt ? nlohmann::ordered_json(profileDateText(*updatedAt).toStdString())
                                 : nlohmann::ordered_json(nullptr);
  json["name"] = profileTextJson(name);
  json["created_at"] = profileDateText(createdAt).toStdString();
  json["email"] = email.toStdString();
  json["phone_number"] = profileTextJson(phoneNumber);
  json["region"] = profileTextJson(region);
  json["address"] = profileTextJson(address);
  json["organization"] = profileTextJson(organization);
  json["omi_token"] = omiToken;
  return json;
}

QString UserProfile::toString() const {
  const auto text = [](const std::optional<QString> &value) {
    return value.value_or(QStringLiteral("null"));
  };
  return QStringLiteral("UserProfile(id: ") + id + QStringLiteral(", name: ") + text(name) +
         QStringLiteral(", email: ") + email + QStringLiteral(", omiToken: ") + QString::number(omiToken) +
         QStringLiteral(", phoneNumber: ") + text(phoneNumber) + QStringLiteral(", region: ") + text(region) +
         QStringLiteral(", organization: ") + text(organization) + QStringLiteral(", address: ") +
         text(address) + QStringLiteral(", createdAt: ") + profileDateText(createdAt) +
         QStringLiteral(", updatedAt: ") +
         (updatedAt ? profileDateText(*updatedAt) : QStringLiteral("null")) + QLatin1Char(')');
}
