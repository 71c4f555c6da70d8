/*
 * Carries out the account operations by calling the cloud endpoints and then bringing the local
 * session into line with the outcome. ZantorSession holds the tokens and the user, and this class
 * keeps no state of its own, so isLoggedIn() and currentUser() read straight from there. Local
 * state is changed only after the endpoint has succeeded, except on sign-out, which clears it
 * first. Endpoint exceptions become an AuthResult with a display text, or an empty optional and a
 * log line for plain queries. Some error codes steer the caller, such as not_registered and
 * restore_transient.
 */
#include "cloud/auth_services.h"

#include "cloud/api_exception.h"
#include "cloud/legacy_session_migrator.h"
#include "cloud/zantor_auth_api.h"
#include "cloud/zantor_data_api.h"
#include "cloud/zantor_error_text.h"
#include "cloud/zantor_session.h"
#include "cloud/zantor_token_store.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"

#include <nlohmann/json.hpp>

#include <exception>

namespace {

const QString kFullWidthColon = QStringLiteral("：");

// Keeps the exception's own error code beside the display text, so callers can branch on the code
// and never need to compare translated text.
AuthResult apiFailure(const ApiException &e, const QString &fallback) {
  return AuthResult::failed(zantor_error_text::zantorErrorText(e, fallback), e.error());
}

QString keyText(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// Joins the translated text and the exception's detail: a text T and the detail timeout give
// T：timeout. Such results carry no error code.
QString withFailure(const char *key, const std::exception &e) {
  return keyText(key) + kFullWidthColon + QString::fromUtf8(e.what());
}

ZantorSession &session() {
  return ZantorSession::instance();
}

}  // namespace

AuthServices::AuthServices() {
  session();
}

AuthServices &AuthServices::instance() {
  static AuthServices services;
  return services;
}

// Blanks around the email are dropped, but the password is sent exactly as typed.
QCoro::Task<AuthResult> AuthServices::login(QString email, QString password) {
  const QString trimmed = email.trimmed();
  try {
    auto asking = ZantorAuthApi::login(trimmed, password);
    AuthTokens tokens = co_await std::move(asking);
    // The session takes the tokens before anything else is stored, so a failure here leaves the
    // remembered email and the legacy session untouched.
    auto adopting = session().adopt(std::move(tokens));
    co_await std::move(adopting);
    ZantorTokenStore::saveLastLoginEmail(trimmed);
    // With a new session in place, the legacy one must not be carried over at a later start.
    auto discarding = LegacySessionMigrator::discardLegacySession();
    co_await std::move(discarding);
    co_return AuthResult::ok();
  } catch (const ApiException &e) {
    co_return apiFailure(e, keyText("loginFailed"));
  } catch (const std::exception &e) {
    co_return AuthResult::failed(withFailure("loginFailed", e));
  }
}

// Success means registered. An unregistered address is a failure with the code not_registered,
// which AuthController::login() tells apart from a check that could not be made.
QCoro::Task<AuthResult> AuthServices::checkUserRegistrationStatus(QString email) {
  try {
    auto asking = ZantorAuthApi::registered(email.trimmed());
    if (co_await std::move(asking)) {
      co_return AuthResult::ok();
    }
    co_return AuthResult::failed(keyText("emailNotRegistered"), QStringLiteral("not_registered"));
  } catch (const ApiException &e) {
    // The fallback text includes the raw code, so a failure with no text of its own can still be
    // identified.
    co_return apiFailure(e, keyText("checkFail") + kFullWidthColon + e.error());
  } catch (const std::exception &e) {
    co_return AuthResult::failed(withFailure("checkFail", e));
  }
}

// Works in two stages, each with its own error handling: the sign-up, whose failure is reported,
// and then a login with the same credentials.
QCoro::Task<AuthResult> AuthServices::completeRegistration(Registration r) {
  const QString email = r.email.trimmed();
  try {
    // All five fields are sent, even empty ones, unlike in updateUserMetadata(). The code, email
    // and password are passed separately.
    nlohmann::ordered_json profile = nlohmann::ordered_json::object();
    profile["name"] = r.name.toStdString();
    profile["phone_number"] = r.phoneNumber.toStdString();
    profile["region"] = r.region.toStdString();
    profile["address"] = r.address.toStdString();
    profile["organization"] = r.organization.toStdString();
    auto signingUp = ZantorAuthApi::signup(r.code.trimmed(), email, r.password, profile);
    co_await std::move(signingUp);
  } catch (const ApiException &e) {
    co_return apiFailure(e, keyText("registerFail"));
  } catch (const std::exception &e) {
    co_return AuthResult::failed(withFailure("registerFail", e));
  }
  // The account exists now; a failed login leaves the user to sign in later.
  auto signingIn = login(email, r.password);
  const AuthResult signedIn = co_await std::move(signingIn);
  // Success here means the account exists, not that the user is signed in; a caller that needs to
  // know must ask isLoggedIn().
  co_return signedIn.success ? signedIn : AuthResult::ok();
}

QCoro::Task<AuthResult> AuthServices::sendSignupOtp(QString email) {
  try {
    auto sending = ZantorAuthApi::sendOtp(email.trimmed(), QStringLiteral("signup"));
    co_await std::move(sending);
    co_return AuthResult::ok();
  } catch (const ApiException &e) {
    co_return apiFailure(e, keyText("verificationSendFailed"));
  } catch (const std::exception &) {
    co_return AuthResult::failed(keyText("verificationSendFailed"));
  }
}

// Only asks for the reset. The password itself changes in resetPasswordWithCode(), which takes the
// code.
QCoro::Task<AuthResult> AuthServices::resetPassword(QString email) {
  try {
    auto sending = ZantorAuthApi::forgotPassword(email.trimmed());
    co_await std::move(sending);
    co_return AuthResult::ok();
  } catch (const ApiException &e) {
    co_return apiFailure(e, keyText("verificationSendFailed"));
  } catch (const std::exception &) {
    co_return AuthResult::failed(keyText("verificationSendFailed"));
  }
}

QCoro::Task<AuthResult> AuthServices::resetPasswordWithCode(QString code, QString email,
                                                            QString newPassword) {
  try {
    auto resetting = ZantorAuthApi::resetPassword(code.trimmed(), email.trimmed(), newPassword);
    co_await std::move(resetting);
    // Reached only once the new password is accepted; a refused code throws before this and leaves
    // the present session alone.
    auto ending = session().handleSessionExpired();
    co_await std::move(ending);
    co_return AuthResult::ok();
  } catch (const ApiException &e) {
    co_return apiFailure(e, keyText("resetPwdFailTips"));
  } catch (const std::exception &e) {
    co_return AuthResult::failed(withFailure("resetPwdFailTips", e));
  }
}

// A failure is logged and answered with nothing, so the caller cannot tell it from a missing
// profile.
QCoro::Task<std::optional<UserProfile>> AuthServices::getUserProfile() {
  try {
    auto asking = ZantorDataApi::profile();
    const nlohmann::ordered_json reply = co_await std::move(asking);
    co_return UserProfile::fromJson(reply);
  } catch (const ApiException &e) {
    sdk_func::warning(QStringLiteral("[AuthServices/getUserProfile] 拉取资料失败: ") + e.toString());
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[AuthServices/getUserProfile] 拉取资料失败: ") +
                      QString::fromUtf8(e.what()));
  }
  co_return std::nullopt;
}

// An absent field means leave it as it is, while an empty string is a value and is sent. With only
// region set to EU, the request holds just region.
QCoro::Task<AuthResult> AuthServices::updateUserMetadata(Profile p) {
  nlohmann::ordered_json fields = nlohmann::ordered_json::object();
  // Points into p, which lives in the coroutine frame, so no strings are copied to build the
  // table. ordered_json keeps this order in the request.
  const std::pair<const char *, const std::optional<QString> *> order[] = {{"name", &p.name},
                                                                           {"phone_number", &p.phoneNumber},
                                                                           {"region", &p.region},
                                                                           {"address", &p.address},
                                                                           {"organization", &p.organization}};
  for (const auto &[key, value] : order) {
    if (*value) {
      fields[key] = (*value)->toStdString();
    }
  }
  // Nothing to change counts as success, without a request.
  if (fields.empty()) {
    co_return AuthResult::ok();
  }
  try {
    auto updating = ZantorAuthApi::updateUser(std::move(fields));
    AppUser user = co_await std::move(updating);
    // Puts the returned user into the session, so the next currentUser() gives the new data
    // without another login.
    session().updateUser(std::move(user));
    co_return AuthResult::ok();
  } catch (const ApiException &e) {
    co_return apiFailure(e, keyText("updateInfoFail"));
  } catch (const std::exception &) {
    co_return AuthResult::failed(keyText("updateInfoFail"));
  }
}

QCoro::Task<AuthResult> AuthServices::signOut() {
  // Copied before the session is cleared, since the revocation below still needs it. Without
  // tokens it stays empty and no request is made.
  const QString refreshToken = session().tokens() ? session().tokens()->refreshToken : QString();
  auto clearing = session().clear();
  co_await std::move(clearing);
  if (!refreshToken.isEmpty()) {
    try {
      auto revoking = ZantorAuthApi::logout(refreshToken);
      co_await std::move(revoking);
    } catch (const std::exception &) {
      // Signed out here whatever the server says.
    }
  }
  co_return AuthResult::ok();
}

// Needs the action token that verifyCriticalActionOTP() returns. The session is cleared only after
// the deletion has succeeded, so a refusal leaves the user signed in.
QCoro::Task<AuthResult> AuthServices::deleteAccount(QString actionToken) {
  try {
    auto deleting = ZantorAuthApi::deleteAccount(actionToken);
    co_await std::move(deleting);
    auto clearing = session().clear();
    co_await std::move(clearing);
    co_return AuthResult::ok();
  } catch (const ApiException &e) {
    co_return apiFailure(e, keyText("deleteAccountFail"));
  } catch (const std::exception &e) {
    co_return AuthResult::failed(withFailure("deleteAccountFail", e));
  }
}

QCoro::Task<AuthResult> AuthServices::verifyCriticalActionOTP(QString email, QString code) {
  try {
    auto verifying = ZantorAuthApi::verifyOtp(code.trimmed(), email.trimmed());
    const std::optional<nlohmann::ordered_json> reply = co_await std::move(verifying);
    QString token;
    // The reply may be absent, not an object, or lack the token; each case leaves token empty and
    // ends as a failure. A token that is not a string is turned into its JSON text, so the number
    // 42 becomes 42.
    if (reply && reply->is_object()) {
      const auto found = reply->find("action_token");
      if (found != reply->end() && !found->is_null()) {
        token = found->is_string() ? QString::fromStdString(found->get<std::string>())
                                   : QString::fromStdString(found->dump());
      }
    }
    if (token.isEmpty()) {
      co_return AuthResult::failed(keyText("verificationFailed"));
    }
    AuthResult verified = AuthResult::ok();
    // ok() leaves actionToken empty, so it is added here; AuthController::deleteUser() refuses a
    // success without it.
    verified.actionToken = token;
    co_return verified;
  } catch (const ApiException &e) {
    co_return apiFailure(e, keyText("verificationFailed"));
  } catch (const std::exception &e) {
    co_return AuthResult::failed(withFailure("verificationFailed", e));
  }
}

QCoro::Task<AuthResult> AuthServices::sendCriticalActionOTP() {
  // A copy, so the email stays valid during the wait even if the session changes meanwhile.
  const std::optional<AppUser> user = currentUser();
  if (!user || user->email.isEmpty()) {
    co_return AuthResult::failed(keyText("notLogin"));
  }
  try {
    auto sending = ZantorAuthApi::sendOtp(user->email, QStringLiteral("critical"));
    co_await std::move(sending);
    co_return AuthResult::ok();
  } catch (const ApiException &e) {
    co_return apiFailure(e, keyText("verificationSendFailed"));
  } catch (const std::exception &) {
    co_return AuthResult::failed(keyText("verificationSendFailed"));
  }
}

QCoro::Task<std::optional<qint64>> AuthServices::fetchOmiToken() {
  try {
    auto asking = ZantorDataApi::omiToken();
    // Awaited inside the try block, so an error from the request is caught here and becomes an
    // empty answer instead of reaching the caller.
    co_return co_await std::move(asking);
  } catch (const ApiException &e) {
    sdk_func::warning(QStringLiteral("[AuthServices/fetchOmiToken] 拉取 OMI 余额失败: ") + e.toString());
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[AuthServices/fetchOmiToken] 拉取 OMI 余额失败: ") +
                      QString::fromUtf8(e.what()));
  }
  co_return std::nullopt;
}

// Reduces the session's outcomes to what the caller must decide: signed in, try again later, or
// give up. No message is set in any of them.
QCoro::Task<AuthResult> AuthServices::restoreSession() {
  auto restoring = session().restoreDetailed();
  switch (co_await std::move(restoring)) {
    case ZantorSession::SessionRestoreOutcome::restored:
      co_return AuthResult::ok();
    case ZantorSession::SessionRestoreOutcome::transient:
      // This exact code makes AuthController arm a background retry, so the two must change
      // together.
      co_return AuthResult::failed(std::nullopt, QStringLiteral("restore_transient"));
    case ZantorSession::SessionRestoreOutcome::noCredentials:
    case ZantorSession::SessionRestoreOutcome::rejected:
      break;
  }
  // No credentials or rejected ones: without an error code the controller does not retry.
  co_return AuthResult::failed(std::nullopt);
}

// Says only that tokens are held; it neither checks their expiry nor asks the server.
bool AuthServices::isLoggedIn() const {
  return ZantorSession::instance().tokens().has_value();
}

std::optional<AppUser> AuthServices::currentUser() const {
  const auto &tokens = ZantorSession::instance().tokens();
  // Tokens may be held without a user, so this can be empty while isLoggedIn() is true.
  return tokens ? tokens->user : std::nullopt;
}
