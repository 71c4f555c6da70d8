#pragma once

#include <qcoro/qcorotask.h>

#include <QStringList>
#include <QWidget>

#include <memory>

class OmiChatController;
class OmiEntrance;
class OmiUserAttachmentGrid;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The contact form of the chat: name, e-mail and phone number, up to six pictures or
// videos and a submit button. Submitting hands the details and files to the chat
// controller (not awaited) and says at once that they were recorded; a field left
// empty says the details are incomplete. Typing a name lights the chat's send button.
// Every form starts empty; nothing of it is stored with the chat.
class OmiGetUserInfo : public QWidget {
  Q_OBJECT

 public:
  explicit OmiGetUserInfo(QWidget *parent = nullptr);
  ~OmiGetUserInfo() override;

  QLineEdit *nameField() const { return _name; }
  QLineEdit *emailField() const { return _email; }
  QLineEdit *phoneField() const { return _phone; }
  QAbstractButton *addButton() const { return _add; }
  QAbstractButton *submitButton() const { return _submit; }
  // The text after the add button's label: "<n>/6", empty without attachments.
  QString badgeText() const;
  QStringList attachments() const { return _attachments; }
  bool picking() const { return _picking; }
  // The attachment grid, hidden without attachments.
  OmiUserAttachmentGrid *grid() const { return _grid; }
  OmiEntrance *entrance() const { return _entrance; }

  void submitInfo();
  void addImageOrVideo();
  void _removeItem(int index);
  QCoro::Task<> _pickImage();

  static constexpr int MaxAttachments = 6;
  // The file types the open dialog offers, in one filter.
  static const QStringList &pickableExtensions();

 private:
  void safeUnfocus();
  void showLimitDialog();
  void attachmentsChanged();
  void fitToContent();

  OmiChatController *_chat = nullptr;
  QWidget *_card = nullptr;
  QVBoxLayout *_column = nullptr;
  QLineEdit *_name = nullptr;
  QLineEdit *_email = nullptr;
  QLineEdit *_phone = nullptr;
  OmiUserAttachmentGrid *_grid = nullptr;
  QAbstractButton *_add = nullptr;
  QAbstractButton *_submit = nullptr;
  OmiEntrance *_entrance = nullptr;
  QStringList _attachments;
  bool _picking = false;
  bool _disposed = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
