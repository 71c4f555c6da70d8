#pragma once

#include "cloud/zantor_models.h"
#include "core/json_fwd.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

// The account calls of the cloud back end, under "/auth/". Every failure is an
// ApiException.
namespace ZantorAuthApi {

// The legacy session exchange may take longer than other calls.
inline constexpr qint64 kLegacyExchangeTimeoutMs = 35000;

QCoro::Task<AuthTokens> login(QString email, QString password);
QCoro::Task<AppUser> signup(QString code, QString email, QString password,
                            std::optional<nlohmann::ordered_json> profile = std::nullopt);
// "signup" or "critical"; a critical code needs the session.
QCoro::Task<> sendOtp(QString email, QString purpose);
// The reply object, or none when the reply had no body.
QCoro::Task<std::optional<nlohmann::ordered_json>> verifyOtp(QString code, QString email);
QCoro::Task<> forgotPassword(QString email);
QCoro::Task<> resetPassword(QString code, QString email, QString newPassword);
QCoro::Task<AuthTokens> refresh(QString refreshToken);
QCoro::Task<> logout(QString refreshToken);
QCoro::Task<AuthTokens> exchangeLegacySession(QString legacyRefreshToken);
// Any of "name", "phone_number", "region", "address", "organization".
QCoro::Task<AppUser> updateUser(nlohmann::ordered_json fields);
QCoro::Task<> deleteAccount(QString actionToken);
// True only when the reply's "registered" is the boolean true.
QCoro::Task<bool> registered(QString email);

// The request bodies, in the order of their keys as sent.
nlohmann::ordered_json signupBody(const QString &code, const QString &email, const QString &password,
                                  const std::optional<nlohmann::ordered_json> &profile);

}  // namespace ZantorAuthApi
