#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class AuthController;
class NotificationController;

// One entry of the home bar: a centred, wrapped caption and, while count() is above
// zero, a red mark with the count at its top right.
class PhoneHomeBarButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit PhoneHomeBarButton(const QString &text, QWidget *parent = nullptr);
  void setCount(int count);
  int count() const { return _count; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  int _count = 0;
};

// The phone home's bar of the pages that belong to the app rather than to one printer:
// the label drafts, the notifications (with the number of unread ones), the assistant,
// the system settings and the account (sign in, or the account information).
class PhoneHomeBar : public QWidget {
  Q_OBJECT

 public:
  explicit PhoneHomeBar(QWidget *parent = nullptr);

  PhoneHomeBarButton *labels() const { return _labels; }
  PhoneHomeBarButton *notifications() const { return _notifications; }
  PhoneHomeBarButton *assistant() const { return _assistant; }
  PhoneHomeBarButton *system() const { return _system; }
  PhoneHomeBarButton *account() const { return _account; }

 private:
  void refresh();
  void openAssistant();

  QPointer<NotificationController> _notices;
  QPointer<AuthController> _auth;
  PhoneHomeBarButton *_labels;
  PhoneHomeBarButton *_notifications;
  PhoneHomeBarButton *_assistant;
  PhoneHomeBarButton *_system;
  PhoneHomeBarButton *_account;
};
