#pragma once

#include <QPointer>
#include <QWidget>

class AuthController;
class QLabel;
class QPushButton;

// The phone's account tab: who is signed in, with the account information window, or
// the way to sign in; its back button returns to the home tab. The login and account
// windows are the cloud screens' own (account_windows hooks).
class PhoneAccountPage : public QWidget {
  Q_OBJECT

 public:
  explicit PhoneAccountPage(QWidget *parent = nullptr);

  QPushButton *backButton() const { return _back; }
  QPushButton *actionButton() const { return _action; }
  QLabel *whoText() const { return _who; }

 protected:
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void refresh();
  void act();
  static void backToHome();
  // Back one page where the page was pushed (the assistant's "Go to account"), else to
  // the home tab.
  void leave();

  QPointer<AuthController> _auth;
  QPushButton *_back;
  QLabel *_title;
  QLabel *_who;
  QPushButton *_action;
};
