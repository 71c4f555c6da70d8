#pragma once

#include "cloud_pages/account_screen_frame.h"

#include <qcoro/qcorotask.h>

#include <QMap>
#include <QPointer>
#include <QString>

#include <optional>

class AuthController;
class QLabel;
class QVBoxLayout;

namespace ui_widgets {
class TextModel;
}

namespace cloud_pages {

class AccountToast;

// The signed-in account's window: the personal data, each row editable on its own
// (several at once), the assistant token balance, and log out. It redraws whenever the
// signed-in user changes; the edit texts are not refilled from the new user.
class AccountInfo : public AccountScreenFrame {
  Q_OBJECT

 public:
  static constexpr int kWidth = 716;
  static constexpr int kHeight = 560;
  static constexpr qint64 kTokenQuota = 300000;
  static constexpr qint64 kCloseMs = 450;
  static inline const QStringList kKeys{"name", "phone", "organization", "address", "region"};

  AccountInfo(shell::OverlayControllers &controllers, AuthController &auth);

  // The balance row's text for a number of remaining tokens.
  static QString tokenRowText(qint64 remainingTokens);

  QCoro::Task<> handleSave(const QString &key);
  // Hides the window at once, then asks; a confirmed log-out ends the session.
  void handleLogout();
  // The deletion dialog in the second slot; once the account is gone this window goes.
  void handleDeleteAccount();
  void setEditing(const QString &key, bool editing);
  // The close icon of an edited row: back to display, the stored value into the text.
  void cancelEdit(const QString &key);
  void buildOut();
  void close();

  bool isEditing(const QString &key) const { return _editing.value(key); }
  ui_widgets::TextModel &fieldText(const QString &key) const { return *_fieldControllers.value(key); }
  // The value a row shows ("N/A" when missing or empty) and the balance row.
  QString shownValue(const QString &key) const;
  QString tokenRow() const;
  qint64 remainingTokens() const { return _remainingTokens; }
  // The stored value of a key: the user's value (empty without one), none for others.
  std::optional<QString> _currentValueOf(const QString &key) const;

 protected:
  void backdropPressed() override;
  void layoutCard(const QRectF &card) override;
  // On the phone the window is a phone screen: all of the window, whole, its rows
  // scrolling (account_phone_form).
  qreal visibleOpacity() const override;
  void closeByBack() override { close(); }

 private:
  QCoro::Task<> _loadOMIToken();
  static QCoro::Task<> _logOut(QPointer<AccountInfo> self, AuthController &auth);
  void rebuild();
  void _showErrorMessage(const QString &text);

  AuthController &_auth;
  qint64 _remainingTokens = 0;
  QMap<QString, bool> _editing;
  QMap<QString, ui_widgets::TextModel *> _fieldControllers;
  QWidget *_panel;
  QVBoxLayout *_rows;
  int _editWidth = 420;
  QPointer<QWidget> _rowsBox;
};

}  // namespace cloud_pages
