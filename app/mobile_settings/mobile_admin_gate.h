#pragma once

#include <QString>

#include <optional>

// The printer administrator password the phone settings verified last, with the time
// of that verification, so that a row of protected settings asks once. Forgotten
// whenever the phone's connection is cleaned up. Main thread.
class MobileAdminGate {
 public:
  static MobileAdminGate &instance();

  // A password the printer accepted just now.
  void remember(const QString &password);
  bool hasCredentials() const { return _password.has_value(); }
  qint64 verifiedAtMs() const { return _verifiedAtMs; }

  // Forgets the password and its verification time; logged when something was cached.
  void clearCredentials();

 private:
  std::optional<QString> _password;
  qint64 _verifiedAtMs = 0;
};
