#pragma once

#include "cloud/app_user.h"
#include "core/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace models {

// An integer unchanged, another number truncated toward zero (clamped to the 64-bit
// range), a decimal text parsed (0 when it is not one), anything else 0.
qint64 parseIntLoose(const nlohmann::ordered_json &value);

}  // namespace models

// The reply of login, token refresh and the legacy session exchange.
struct AuthTokens {
  QString accessToken;
  QString refreshToken;
  QString tokenType = QStringLiteral("Bearer");
  qint64 expiresIn = 0;
  std::optional<AppUser> user;

  // No real token comes near this length; a longer one would be sent with every request.
  static constexpr qsizetype kMaxTokenLength = 16 * 1024;

  // Throws ApiException "bad_response" when either token is missing, empty, no text or
  // number, or longer than kMaxTokenLength.
  static AuthTokens fromJson(const nlohmann::ordered_json &json);
  AuthTokens copyWith(std::optional<AppUser> otherUser) const;
};

// The account profile the account information screen shows.
struct UserProfile {
  QString id;
  std::optional<QDateTime> updatedAt;
  std::optional<QString> name;
  QDateTime createdAt;
  QString email;
  std::optional<QString> phoneNumber;
  std::optional<QString> region;
  std::optional<QString> organization;
  std::optional<QString> address;
  qint64 omiToken = 0;

  // Throws std::invalid_argument when a text-or-null field holds another JSON type.
  static UserProfile fromJson(const nlohmann::ordered_json &json);
  nlohmann::ordered_json toJson() const;
  // "UserProfile(id: …, name: …, …, updatedAt: …)".
  QString toString() const;

  // A date-and-time text in ISO 8601, or none.
  static std::optional<QDateTime> _parseDate(const nlohmann::ordered_json &value);
};
