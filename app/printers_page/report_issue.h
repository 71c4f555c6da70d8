#pragma once

#include "shell/printer_overlay_frame.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QTemporaryFile;

namespace ui_widgets {
class Button;
class EditorTextNew;
class TextModel;
class WidgetList;
}  // namespace ui_widgets

namespace report_issue {

// An issue report as the dialog hands it over.
struct IssueReport {
  QString issueType;    // the chosen type as displayed
  QString description;  // trimmed, never empty
  QString contactInfo;  // trimmed, may be empty
  QStringList attachments;
  // A private copy of the application log (its name ends in ".txt"), removed when the
  // last holder lets go; null when there is no log.
  std::shared_ptr<QTemporaryFile> logFile;
};

// Copies the application log into a new private temporary file; null when there is no
// log yet. Throws std::runtime_error when the copy cannot be written.
std::shared_ptr<QTemporaryFile> snapshotLog();

// The issue types' translation keys in list order.
const QStringList &issueTypeKeys();

}  // namespace report_issue

// The issue report form: type, description, contact, Confirm and Cancel.
class ReportIssueDialogWrapper : public QWidget {
  Q_OBJECT

 public:
  static constexpr int Width = 400;
  static constexpr int DescriptionLines = 5;

  ReportIssueDialogWrapper(std::function<void()> onCancel,
                           std::function<void(report_issue::IssueReport)> onSubmit,
                           QWidget *parent = nullptr);
  ~ReportIssueDialogWrapper() override;

  // Clears and re-derives both error texts; true when neither is set.
  bool _validateInputs();
  // The Confirm button: internet check, validation, log snapshot, hand-over.
  QCoro::Task<> confirm();

  const std::optional<QString> &chosenType() const { return _chosenType; }
  const QString &descriptionError() const { return _descriptionError; }
  const QString &issueTypeError() const { return _issueTypeError; }
  QPlainTextEdit *descriptionField() const { return _description; }
  ui_widgets::TextModel &contactModel() { return *_contact; }
  ui_widgets::WidgetList *typeList() const { return _typeList; }
  ui_widgets::Button *confirmButton() const { return _confirm; }
  ui_widgets::Button *cancelButton() const { return _cancel; }
  QLabel *descriptionErrorLabel() const { return _descriptionErrorLabel; }

 signals:
  // The form grew or shrank (an error text came or went).
  void contentResized();

 private:
  void rebuild();
  void typePicked(int index, const QString &value);

  std::function<void()> _onCancel;
  std::function<void(report_issue::IssueReport)> _onSubmit;
  QStringList _issueTypes;
  std::optional<QString> _chosenType;
  QString _descriptionError;
  QString _issueTypeError;
  bool _confirming = false;
  std::unique_ptr<ui_widgets::TextModel> _contact;
  ui_widgets::WidgetList *_typeList = nullptr;
  QPlainTextEdit *_description = nullptr;
  QLabel *_descriptionErrorLabel = nullptr;
  ui_widgets::EditorTextNew *_contactField = nullptr;
  ui_widgets::Button *_confirm = nullptr;
  ui_widgets::Button *_cancel = nullptr;
};

// The issue report over the whole window: a dimmed backdrop and the form, fading in and
// out over 280 ms; the report reaches onSubmit 330 ms after Confirm, once the form has
// gone.
class ReportIssueOverlay : public shell::PrinterOverlayFrame {
  Q_OBJECT

 public:
  static constexpr qint64 FadeInOutMs = 280;
  static constexpr qint64 SubmitDelayMs = 330;
  static constexpr qreal MaxHeightShare = 0.8;

  ReportIssueOverlay(shell::OverlayControllers &slot, std::function<void(report_issue::IssueReport)> onSubmit,
                     QWidget *parent = nullptr);

  ReportIssueDialogWrapper *dialog() const { return _dialog; }
  QScrollArea *scrollArea() const { return _scroll; }
  // Fades out and removes this overlay from its slot.
  void close();

 protected:
  void backdropPressed() override;
  void layoutCard(const QRectF &card) override;
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void fitCard();

  std::function<void(report_issue::IssueReport)> _onSubmit;
  QScrollArea *_scroll = nullptr;
  ReportIssueDialogWrapper *_dialog = nullptr;
  bool _started = false;
};
