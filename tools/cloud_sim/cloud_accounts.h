#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace cloud_sim {

// One account of the fake cloud.
struct SimAccount {
  QString email;
  QString password;
  QString id;
  QString name;
  QString phoneNumber;
  QString region;
  QString address;
  QString organization;
  qint64 omiToken = 0;
};

// A one-time code the fake cloud "mailed".
struct SentMail {
  QString email;
  QString purpose;  // "signup", "critical" or "reset"
  QString code;
};

// A pair of tokens the fake cloud handed out.
struct SimTokens {
  QString accessToken;
  QString refreshToken;
};

// One answer of the fake cloud before faults are applied.
struct SimAnswer {
  int status = 200;
  QByteArray body;  // JSON text; empty: no body
};

// The fake cloud's accounts, codes, tokens and printers, and the answer of every
// account and data route. Not thread-safe: the simulator holds its lock around it.
class CloudAccounts {
 public:
  // Answers one request: method, the path split into decoded segments, the query
  // items (decoded), the bearer token ("" when none) and the body.
  SimAnswer answer(const QString &method, const QStringList &segments, const QMap<QString, QString> &query,
                   const QString &bearer, const QByteArray &body, qint64 nowMs);

  void addUser(SimAccount user);
  std::optional<SimAccount> user(const QString &email) const;
  // Hands out a fresh pair for an account, as a login would.
  SimTokens issueTokens(const QString &email, qint64 nowMs);
  bool isAccessTokenValid(const QString &token, qint64 nowMs) const;
  bool isRefreshTokenValid(const QString &token) const { return _refreshTokens.contains(token); }
  void seedLegacyRefreshToken(const QString &token, const QString &email);
  void setLegacyExchangeClosed(bool closed) { _legacyClosed = closed; }
  // The raw JSON text of "expires_in" in token replies (an integer, "\"3600\"",
  // 3600.9, ...); none: the key is left out.
  void setExpiresIn(std::optional<QByteArray> json) { _expiresIn = std::move(json); }
  void addPrinter(const QString &serial, qint64 tokens) { _printers[serial] = tokens; }
  std::optional<qint64> printerTokens(const QString &serial) const;
  const QList<SentMail> &mailbox() const { return _mailbox; }
  // Called for every code "mailed" (the program prints it).
  void setMailListener(std::function<void(const SentMail &)> listener) {
    _mailListener = std::move(listener);
  }

 private:
  struct AccessToken {
    QString email;
    qint64 expiresAtMs = 0;
  };

  SimAnswer error(int status, const char *code, const QString &message);
  SimAnswer tokensFor(const QString &email, qint64 nowMs);
  QString mail(const QString &email, const QString &purpose);
  std::optional<QString> signedInEmail(const QString &bearer, qint64 nowMs) const;
  QString newToken(const char *prefix);

  QMap<QString, SimAccount> _users;  // by lower-case e-mail
  QMap<QString, AccessToken> _accessTokens;
  QMap<QString, QString> _refreshTokens;  // token -> e-mail
  QMap<QString, QString> _legacyTokens;
  QMap<QString, QString> _actionTokens;  // token -> e-mail
  QMap<QString, QString> _codes;         // "<purpose>|<e-mail>" -> code
  QMap<QString, qint64> _printers;
  QList<SentMail> _mailbox;
  std::function<void(const SentMail &)> _mailListener;
  std::optional<QByteArray> _expiresIn = QByteArray("3600");
  bool _legacyClosed = false;
  int _nextToken = 1;
  int _nextRequestId = 1;
  int _nextUserId = 1;
  int _nextMessageId = 1;
};

}  // namespace cloud_sim
