/*
 * Answers the requests of a simulated cloud service from memory: accounts, sessions, mailed codes,
 * printer token balances and chat. A request enters through answer(), which parses the body,
 * resolves the bearer to an account and then tries the routes in order until one returns.
 * Accounts, tokens and codes are tied together by the normalised e-mail from accountsKey(), so
 * every access has to use that form. Time comes in as nowMs from the caller, which lets access
 * tokens expire without waiting.
 */
#include "cloud_sim/cloud_accounts.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

namespace cloud_sim {

namespace {

using Json = nlohmann::ordered_json;

// One hour, in milliseconds.
constexpr qint64 kAccessLifetimeMs = 3600 * 1000;

QString accountsKey(const QString &email) {
  return email.trimmed().toLower();
}

// A missing key, a value that is not a string and a body that is not an object all give an empty
// string, so routes need only one emptiness check. The contains() test must come before the
// indexing, because reading an absent key of a const JSON object is undefined.
QString bodyText(const Json &body, const char *key) {
  return body.is_object() && body.contains(key) && body[key].is_string()
             ? QString::fromStdString(body[key].get<std::string>())
             : QString();
}

bool looksLikeEmail(const QString &email) {
  static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
  return pattern.match(email.trimmed()).hasMatch();
}

// The public view of an account. The password and the omi token are left out; the profile route
// adds the latter itself.
Json userJson(const SimAccount &user) {
  return Json{{"id", user.id.toStdString()},
              {"email", user.email.toStdString()},
              {"name", user.name.toStdString()},
              {"phone_number", user.phoneNumber.toStdString()},
              {"region", user.region.toStdString()},
              {"address", user.address.toStdString()},
              {"organization", user.organization.toStdString()}};
}

SimAnswer jsonAnswer(const Json &json, int status = 200) {
  return {status, QByteArray::fromStdString(json.dump())};
}

// Changes just the fields that arrive as strings: an absent field keeps its value, and an empty
// string clears it. The id, e-mail and password cannot be changed this way, and a null or
// non-object value changes nothing.
void applyProfileFields(SimAccount &user, const Json &fields) {
  const auto set = [&fields](const char *key, QString &field) {
    if (fields.is_object() && fields.contains(key) && fields[key].is_string()) {
      field = QString::fromStdString(fields[key].get<std::string>());
    }
  };
  set("name", user.name);
  set("phone_number", user.phoneNumber);
  set("region", user.region);
  set("address", user.address);
  set("organization", user.organization);
}

}  // namespace

// Each error takes the next request number, so two refusals can be told apart by their request_id.
SimAnswer CloudAccounts::error(int status, const char *code, const QString &message) {
  return jsonAnswer(Json{{"error", code},
                         {"message", message.toStdString()},
                         {"request_id", "sim-" + std::to_string(_nextRequestId++)}},
                    status);
}

// One counter serves all the prefixes, so no two tokens of an object are equal. The suffix comes
// from the object's address, which helps to tell apart tokens made by different simulators in one
// process.
QString CloudAccounts::newToken(const char *prefix) {
  return QString::fromLatin1(prefix) + QString::number(_nextToken++) + QLatin1Char('-') +
         QString::number(quintptr(this) % 100000);
}

// An account with the same normalised e-mail is replaced. An id given by the caller is kept,
// otherwise the next number is used.
void CloudAccounts::addUser(SimAccount user) {
  if (user.id.isEmpty()) {
    user.id = QStringLiteral("user-") + QString::number(_nextUserId++);
  }
  _users[accountsKey(user.email)] = std::move(user);
}

std::optional<SimAccount> CloudAccounts::user(const QString &email) const {
  const auto it = _users.constFind(accountsKey(email));
  return it == _users.constEnd() ? std::nullopt : std::optional<SimAccount>(*it);
}

// The tokens are recorded under the account key without checking that the account exists; that is
// checked when they are used. Only the access token has an expiry.
SimTokens CloudAccounts::issueTokens(const QString &email, qint64 nowMs) {
  SimTokens tokens{newToken("at-"), newToken("rt-")};
  _accessTokens[tokens.accessToken] = {accountsKey(email), nowMs + kAccessLifetimeMs};
  _refreshTokens[tokens.refreshToken] = accountsKey(email);
  return tokens;
}

bool CloudAccounts::isAccessTokenValid(const QString &token, qint64 nowMs) const {
  const auto it = _accessTokens.constFind(token);
  // The expiry moment itself is already too late: a token issued at 1000 works until 3600999 and
  // is refused at 3601000. Requiring the account to exist makes its tokens stop working once it is
  // deleted.
  return it != _accessTokens.constEnd() && it->expiresAtMs > nowMs && _users.contains(it->email);
}

void CloudAccounts::seedLegacyRefreshToken(const QString &token, const QString &email) {
  _legacyTokens[token] = accountsKey(email);
}

// Nullopt means the serial was never registered, which differs from a balance of 0.
std::optional<qint64> CloudAccounts::printerTokens(const QString &serial) const {
  const auto it = _printers.constFind(serial);
  return it == _printers.constEnd() ? std::nullopt : std::optional<qint64>(*it);
}

// Returns the normalised key rather than the address as typed. The validity check has just found
// that key in _users, so routes can index _users with it without inserting an empty account.
std::optional<QString> CloudAccounts::signedInEmail(const QString &bearer, qint64 nowMs) const {
  if (!isAccessTokenValid(bearer, nowMs)) {
    return std::nullopt;
  }
  return _accessTokens.value(bearer).email;
}

SimAnswer CloudAccounts::tokensFor(const QString &email, qint64 nowMs) {
  const SimTokens tokens = issueTokens(email, nowMs);
  Json reply = Json::object();
  reply["access_token"] = tokens.accessToken.toStdString();
  reply["refresh_token"] = tokens.refreshToken.toStdString();
  reply["token_type"] = "Bearer";
  // The field is left out entirely when no value is configured. The configured text is parsed as
  // JSON, so it decides the type that is sent: 60 gives a number and "60" in quotes gives a
  // string.
  if (_expiresIn) {
    reply["expires_in"] = Json::parse(_expiresIn->toStdString(), nullptr, false);
  }
  reply["user"] = userJson(_users.value(accountsKey(email)));
  return jsonAnswer(reply);
}

// Stores the code before telling the listener, so a listener can use it at once. A second mail for
// the same purpose and address replaces the earlier code, while the mailbox keeps both.
QString CloudAccounts::mail(const QString &email, const QString &purpose) {
  // Predictable six-digit codes that depend on how many mails were sent before: the first is
  // 100000 + 4242 = 104242, the second 100000 + 7919 + 4242 = 112161. The remainder keeps the
  // result between 100000 and 999999.
  const QString code = QStringLiteral("%1").arg(100000 + (_mailbox.size() * 7919 + 4242) % 900000);
  _codes[purpose + QLatin1Char('|') + accountsKey(email)] = code;
  const SentMail sent{email.trimmed(), purpose, code};
  _mailbox.append(sent);
  if (_mailListener) {
    _mailListener(sent);
  }
  return code;
}

SimAnswer CloudAccounts::answer(const QString &method, const QStringList &segments,
                                const QMap<QString, QString> &query, const QString &bearer,
                                const QByteArray &rawBody, qint64 nowMs) {
  // An empty body counts as an empty object, so routes without a body pass. Parsing with
  // exceptions turned off marks bad JSON as discarded, which the next check turns into a 400.
  const Json body = rawBody.isEmpty() ? Json::object() : Json::parse(rawBody.toStdString(), nullptr, false);
  if (body.is_discarded()) {
    return error(400, "invalid_request", QStringLiteral("body is not JSON"));
  }
  // Method and path become one string such as "POST auth/login", so a known path with another
  // method does not match and usually ends at the final 404.
  const QString route = method + QLatin1Char(' ') + segments.join(QLatin1Char('/'));
  const QString email = bodyText(body, "email");
  const QString key = accountsKey(email);
  const std::optional<QString> signedIn = signedInEmail(bearer, nowMs);
  // Returns the refusal to send, or nothing when the request may go on. Routes that need an
  // account call it before they dereference signedIn.
  const auto needsSession = [&]() -> std::optional<SimAnswer> {
    if (!signedIn) {
      return error(401, "unauthorized", QStringLiteral("missing or unknown bearer token"));
    }
    return std::nullopt;
  };
  // Lengths are counted in UTF-16 units: 7 is refused, 8 and 72 pass, 73 is refused.
  const auto passwordProblem = [&](const QString &password) -> std::optional<SimAnswer> {
    if (password.size() < 8) {
      return error(400, "weak_password", QStringLiteral("password must have at least 8 characters"));
    }
    if (password.size() > 72) {
      return error(400, "password_too_long", QStringLiteral("password must have at most 72 characters"));
    }
    return std::nullopt;
  };

  if (route == QLatin1String("POST auth/login")) {
    if (!looksLikeEmail(email)) {
      return error(400, "invalid_email", QStringLiteral("invalid e-mail"));
    }
    // The contains() test runs first, so an unknown address is not added by the indexing. Both
    // cases give the same answer.
    if (!_users.contains(key) || _users[key].password != bodyText(body, "password")) {
      return error(401, "invalid_credentials", QStringLiteral("wrong e-mail or password"));
    }
    return tokensFor(email, nowMs);
  }
  if (route == QLatin1String("POST auth/signup")) {
    if (!looksLikeEmail(email)) {
      return error(400, "invalid_email", QStringLiteral("invalid e-mail"));
    }
    if (_users.contains(key)) {
      return error(409, "email_taken", QStringLiteral("e-mail already registered"));
    }
    // The emptiness test is needed because an address that was sent no code looks up as an empty
    // string, which would equal a missing code in the body.
    if (_codes.value(QStringLiteral("signup|") + key) != bodyText(body, "code") ||
        bodyText(body, "code").isEmpty()) {
      return error(400, "otp_invalid", QStringLiteral("wrong or expired code"));
    }
    if (auto problem = passwordProblem(bodyText(body, "password"))) {
      return *problem;
    }
    // The code is spent only once the password has passed too, so a refused password can be
    // corrected and sent again with the same code.
    _codes.remove(QStringLiteral("signup|") + key);
    SimAccount user{email.trimmed(), bodyText(body, "password")};
    applyProfileFields(user, body.contains("profile") ? body["profile"] : Json());
    addUser(user);
    return jsonAnswer(Json{{"user", userJson(_users[key])}});
  }
  if (route == QLatin1String("POST auth/otp/send")) {
    const QString purpose = bodyText(body, "purpose");
    // Reset codes are not sent from here; they have their own route below.
    if (purpose != QLatin1String("signup") && purpose != QLatin1String("critical")) {
      return error(400, "invalid_purpose", QStringLiteral("unknown purpose"));
    }
    if (purpose == QLatin1String("critical")) {
      if (auto refused = needsSession()) {
        return *refused;
      }
    }
    if (!looksLikeEmail(email)) {
      return error(400, "invalid_email", QStringLiteral("invalid e-mail"));
    }
    mail(email, purpose);
    return jsonAnswer(Json{{"sent", true}});
  }
  if (route == QLatin1String("POST auth/otp/verify")) {
    const QString stored = _codes.value(QStringLiteral("critical|") + key);
    if (bodyText(body, "purpose") != QLatin1String("critical") || stored.isEmpty() ||
        stored != bodyText(body, "code")) {
      return error(400, "otp_invalid", QStringLiteral("wrong or expired code"));
    }
    // The code works once and is exchanged for an action token bound to this address, which the
    // account deletion asks for.
    _codes.remove(QStringLiteral("critical|") + key);
    const QString action = newToken("act-");
    _actionTokens[action] = key;
    return jsonAnswer(Json{{"action_token", action.toStdString()}});
  }
  if (route == QLatin1String("POST auth/password/forgot")) {
    if (!looksLikeEmail(email)) {
      return error(400, "invalid_email", QStringLiteral("invalid e-mail"));
    }
    if (_users.contains(key)) {  // unknown addresses get the same answer and no mail
      mail(email, QStringLiteral("reset"));
    }
    return jsonAnswer(Json{{"sent", true}});
  }
  if (route == QLatin1String("POST auth/password/reset")) {
    const QString stored = _codes.value(QStringLiteral("reset|") + key);
    if (stored.isEmpty() || stored != bodyText(body, "code")) {
      return error(400, "otp_invalid", QStringLiteral("wrong or expired code"));
    }
    const QString password = bodyText(body, "new_password");
    if (auto problem = passwordProblem(password)) {
      return *problem;
    }
    if (_users[key].password == password) {
      return error(400, "same_password", QStringLiteral("the new password equals the old one"));
    }
    // As at signup, the code survives a refused password and is spent just before the change is
    // made.
    _codes.remove(QStringLiteral("reset|") + key);
    _users[key].password = password;
    return {204, {}};
  }
  if (route == QLatin1String("POST auth/token/refresh")) {
    const QString token = bodyText(body, "refresh_token");
    if (!_refreshTokens.contains(token) || !_users.contains(_refreshTokens[token])) {
      return error(401, "unauthorized", QStringLiteral("unknown or used refresh token"));
    }
    const QString owner = _refreshTokens.take(token);  // rotated: the old one is spent
    return tokensFor(owner, nowMs);
  }
  if (route == QLatin1String("POST auth/logout")) {
    // Removing an unknown token does nothing, so a repeated logout also gets 204.
    _refreshTokens.remove(bodyText(body, "refresh_token"));
    return {204, {}};
  }
  if (route == QLatin1String("POST auth/legacy/exchange")) {
    if (_legacyClosed) {
      return error(410, "legacy_exchange_closed", QStringLiteral("the legacy exchange has ended"));
    }
    const QString token = bodyText(body, "refresh_token");
    if (!_legacyTokens.contains(token) || !_users.contains(_legacyTokens[token])) {
      return error(401, "unauthorized", QStringLiteral("unknown legacy session"));
    }
    // take() removes the legacy token as it reads it, so each one can be exchanged once for a
    // normal pair.
    return tokensFor(_legacyTokens.take(token), nowMs);
  }
  if (route == QLatin1String("PATCH auth/user")) {
    if (auto refused = needsSession()) {
      return *refused;
    }
    // An empty object is refused, but one holding only unknown fields is accepted and changes
    // nothing.
    if (!body.is_object() || body.empty()) {
      return error(400, "empty_update", QStringLiteral("nothing to update"));
    }
    applyProfileFields(_users[*signedIn], body);
    return jsonAnswer(Json{{"user", userJson(_users[*signedIn])}});
  }
  if (route == QLatin1String("DELETE auth/account")) {
    if (auto refused = needsSession()) {
      return *refused;
    }
    const QString action = bodyText(body, "action_token");
    // The token must have been issued for the signed-in account; one made for another address gets
    // 403 and is not spent.
    if (_actionTokens.value(action) != *signedIn) {
      return error(403, "otp_invalid", QStringLiteral("the action token is missing or not this account's"));
    }
    _actionTokens.remove(action);
    _users.remove(*signedIn);
    return {204, {}};
  }
  if (route == QLatin1String("GET auth/registered")) {
    return jsonAnswer(
        Json{{"registered", _users.contains(accountsKey(query.value(QStringLiteral("email"))))}});
  }
  // Data routes. A bearer that is sent must be valid, also where the session is optional.
  if (!bearer.isEmpty() && !signedIn && segments.value(0) == QLatin1String("api")) {
    return error(401, "unauthorized", QStringLiteral("unknown bearer token"));
  }
  if (segments.size() == 4 && segments[0] == QLatin1String("api") &&
      segments[1] == QLatin1String("printers")) {
    const QString serial = segments[2];
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9]{6,32}$"));
    // The listed serial fits the pattern, so it needs a test of its own.
    if (!valid.match(serial).hasMatch() || serial == QLatin1String("00000000000")) {
      return error(400, "invalid_serial_number", QStringLiteral("not a printer serial number"));
    }
    if (method == QLatin1String("POST") && segments[3] == QLatin1String("register")) {
      // Registering again keeps the current balance; only a new serial starts at 100.
      if (!_printers.contains(serial)) {
        _printers[serial] = 100;
      }
      return jsonAnswer(Json{{"token", _printers[serial]}});
    }
    if (method == QLatin1String("GET") && segments[3] == QLatin1String("token")) {
      if (!_printers.contains(serial)) {
        return error(404, "printer_not_found", QStringLiteral("printer not registered"));
      }
      return jsonAnswer(Json{{"token", _printers[serial]}});
    }
  }
  if (route == QLatin1String("POST api/omi/chat")) {
    const QString question = bodyText(body, "query");
    if (question.isEmpty()) {
      return error(400, "invalid_request", QStringLiteral("query is empty"));
    }
    // A conversation id sent by the client is returned unchanged, so a chat continues under it;
    // without one a new id is made.
    const QString conversation =
        bodyText(body, "conversation_id").isEmpty() ? newToken("conv-") : bodyText(body, "conversation_id");
    return jsonAnswer(Json{{"answer", ("You asked: " + question).toStdString()},
                           {"conversation_id", conversation.toStdString()}});
  }
  if (route == QLatin1String("POST api/omi/messages")) {
    return jsonAnswer(Json{{"id", _nextMessageId++}, {"stored", true}});
  }
  // The size test comes first because it guards the indexing. The message id in segments[3] is
  // accepted whatever it is, and the feedback text is echoed as the quality.
  if (method == QLatin1String("POST") && segments.size() == 5 && segments[0] == QLatin1String("api") &&
      segments[1] == QLatin1String("omi") && segments[2] == QLatin1String("messages") &&
      segments[4] == QLatin1String("feedback")) {
    const QString feedback = bodyText(body, "feedback");
    if (feedback.isEmpty()) {
      return error(400, "invalid_feedback", QStringLiteral("feedback is empty"));
    }
    return jsonAnswer(Json{{"quality", feedback.toStdString()}});
  }
  if (route == QLatin1String("GET api/profile/omi-token")) {
    if (auto refused = needsSession()) {
      return *refused;
    }
    return jsonAnswer(Json{{"omi_token", _users[*signedIn].omiToken}});
  }
  if (route == QLatin1String("GET api/profile")) {
    if (auto refused = needsSession()) {
      return *refused;
    }
    const SimAccount &user = _users[*signedIn];
    Json profile = userJson(user);
    profile["omi_token"] = user.omiToken;
    profile["created_at"] = "2026-01-01T00:00:00Z";
    // Sent as JSON null, so the key is present without a value.
    profile["updated_at"] = nullptr;
    return jsonAnswer(Json{{"profile", profile}});
  }
  if (route == QLatin1String("GET api/version")) {
    return jsonAnswer(Json{{"version", "1.0.0"}});
  }
  return error(404, "not_found", QStringLiteral("no such route"));
}

}  // namespace cloud_sim
