#pragma once

#include "cloud/auth_result.h"
#include "cloud/zantor_models.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

// The account layer between the account screens and controller and the cloud calls.
// Each operation calls its endpoints in a fixed order, keeps the session and the token
// store in line, and never throws: it answers an AuthResult whose message is a display
// text already.
class AuthServices {
 public:
  struct Profile {
    std::optional<QString> name, phoneNumber, region, address, organization;
  };
  struct Registration {
    QString address, code, email, name, organization, password, phoneNumber, region;
  };

  // The shared instance; making it makes the session first.
  static AuthServices &instance();

  QCoro::Task<AuthResult> login(QString email, QString password);
  QCoro::Task<AuthResult> checkUserRegistrationStatus(QString email);
  QCoro::Task<AuthResult> completeRegistration(Registration registration);
  QCoro::Task<AuthResult> sendSignupOtp(QString email);
  QCoro::Task<AuthResult> resetPassword(QString email);
  QCoro::Task<AuthResult> resetPasswordWithCode(QString code, QString email, QString newPassword);
  QCoro::Task<std::optional<UserProfile>> getUserProfile();
  QCoro::Task<AuthResult> updateUserMetadata(Profile profile);
  QCoro::Task<AuthResult> signOut();
  QCoro::Task<AuthResult> deleteAccount(QString actionToken);
  QCoro::Task<AuthResult> verifyCriticalActionOTP(QString email, QString code);
  QCoro::Task<AuthResult> sendCriticalActionOTP();
  QCoro::Task<std::optional<qint64>> fetchOmiToken();
  QCoro::Task<AuthResult> restoreSession();
  bool isLoggedIn() const;
  std::optional<AppUser> currentUser() const;

 private:
  AuthServices();
};
