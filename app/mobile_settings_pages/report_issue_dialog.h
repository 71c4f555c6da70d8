#pragma once

#include "mobile_settings/feedback_submission_policy.h"
#include "platform/connectivity/connectivity.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class ButtonDropDown;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QHBoxLayout;
class QScrollArea;

// The phone's issue report: a type, a description, optional contact information and
// up to five pictures or videos. On submit it checks the network, adds a snapshot of
// the logs (made once, kept for a later attempt) and hands everything to onSubmit; it
// closes by itself when onSubmit answers true. While a submission runs every control
// is disabled and the dialog cannot be closed.
class ReportIssueDialog : public QWidget {
  Q_OBJECT

 public:
  using OnSubmit = std::function<QCoro::Task<bool>(FeedbackPayload payload)>;
  using MediaPicker = std::function<QCoro::Task<std::optional<QString>>()>;
  using ConnectivityQuery = std::function<QCoro::Task<platform::ConnectivityKinds>()>;
  using SnapshotMaker = std::function<std::optional<QString>()>;

  static constexpr qint64 kConnectivityLimitMs = 15000;

  explicit ReportIssueDialog(OnSubmit onSubmit, QWidget *parent = nullptr);
  ~ReportIssueDialog() override;

  // Shows the dialog over a transparent layer covering context's window (a tap on the
  // layer hides the keyboard, it does not close the dialog). Gives true after a
  // recorded report, none when cancelled or gone.
  static QCoro::Task<std::optional<bool>> open(QWidget *context, OnSubmit onSubmit);
  // The dialog on screen, or null.
  static ReportIssueDialog *shown();

  // Seams: the platform picker (one image or video), the network query and the log
  // snapshot. Empty restores the default.
  static void setMediaPicker(MediaPicker picker);
  static void setConnectivityQuery(ConnectivityQuery query);
  static void setSnapshotMaker(SnapshotMaker maker);

  QCoro::Task<> _pickMedia();
  void _removeItem(int index);
  bool _validateInputs();
  QCoro::Task<> _submit();
  QCoro::Task<bool> _submitAction();
  QString _attachmentErrorMessage(FeedbackAttachmentRejection rejection) const;
  qint64 attachmentsTotal() const;
  // The height the whole form needs (the card shows at most 80 % of the window).
  int preferredHeight() const;
  // Ends the dialog: answer true after a recorded report, none otherwise.
  void close(std::optional<bool> answer);

  // The form.
  std::optional<QString> _issueType;
  QStringList _issueTypes;
  std::optional<QString> _descriptionError;
  std::optional<QString> _issueTypeError;
  QStringList _attachments;
  QList<qint64> _attachmentSizes;
  std::optional<QString> _logSnapshot;
  bool _submitting = false;

  QPlainTextEdit *descriptionField() const { return _description; }
  QLineEdit *contactField() const { return _contact; }
  ButtonDropDown *issueTypeButton() const { return _typeButton; }
  QPushButton *submitButton() const { return _submitButton; }
  QPushButton *cancelButton() const { return _cancelButton; }
  QPushButton *addBox() const { return _addBox; }
  QLabel *descriptionErrorLabel() const { return _descriptionErrorLabel; }
  QWidget *attachmentStrip() const { return _strip; }
  QWidget *keyboardSpace() const { return _keyboardSpace; }
  QList<QPushButton *> removeButtons() const;

  std::function<void(std::optional<bool>)> onClosed;

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  void refresh();
  void rebuildStrip();
  QWidget *makeTile(int index);
  void showFullScreenImage(const QString &path);
  void dispose();

  OnSubmit _onSubmit;
  FeedbackSubmissionGuard _guard;
  QScrollArea *_scroll = nullptr;
  ButtonDropDown *_typeButton = nullptr;
  QPlainTextEdit *_description = nullptr;
  QLabel *_descriptionErrorLabel = nullptr;
  QLineEdit *_contact = nullptr;
  QWidget *_strip = nullptr;
  QHBoxLayout *_stripLayout = nullptr;
  QPushButton *_addBox = nullptr;
  QPushButton *_submitButton = nullptr;
  QPushButton *_cancelButton = nullptr;
  QWidget *_keyboardSpace = nullptr;
  bool _closed = false;
};
