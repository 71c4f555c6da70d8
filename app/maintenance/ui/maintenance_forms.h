#pragma once

// The clock seam's headers come first: after completion.h moc cannot read them.
#include "shell/widgets/clock_animation.h"

#include "maintenance/maintenance_interval_input.h"
#include "maintenance/maintenance_part.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace shell {
class OverlayControllers;
}

namespace ui_widgets {
class Button;
}

namespace maintenance_ui {

// The frame of the desktop forms shown over a details page: a backdrop over the whole
// window (black at 45 %, fading over 450 ms, a click on it closes the form), a card
// with the title and the close button, the form's rows, and Cancel and Confirm at the
// bottom right. The form lives in the second slot of its opener's overlay holder.
class MaintenanceFormOverlay : public QWidget {
  Q_OBJECT

 public:
  static constexpr int CardWidth = 420;
  static constexpr qint64 FadeMs = 450;
  static constexpr qreal BackdropOpacity = 0.45;

  bool isShownFlag() const { return _isVisible; }
  qreal opacity() const { return _fade.value(); }
  QRect cardRect() const;
  ui_widgets::Button *cancelButton() const { return _cancel; }
  ui_widgets::Button *confirmButton() const { return _confirm; }
  QWidget *closeButton() const { return _close; }

  void buildIn();
  // Fades out and leaves the slot after 450 ms (close button, backdrop).
  void buildOut();
  // Leaves the slot at once.
  void removeNow();

 protected:
  MaintenanceFormOverlay(shell::OverlayControllers &overlayControllers, const QString &titleKey,
                         QWidget *parent = nullptr);

  virtual void confirmPressed() = 0;
  QVBoxLayout *rows() const { return _rows; }
  QWidget *card() const { return _card; }
  // A label on a line of its own and below it a one-line field with the unit (if any)
  // to its right.
  QLineEdit *addLineField(const QString &label, const QString &unit, bool readOnly = false);
  // A red error line, hidden until it has a text.
  QLabel *addErrorLine();
  static void setErrorLine(QLabel *line, const std::optional<QString> &text);
  void finishRows();

  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void placeCard();

  shell::OverlayControllers &_overlayControllers;
  std::weak_ptr<bool> _controllersAlive;
  bool _isVisible = false;
  bool _leaving = false;
  ui_widgets::ClockAnimation _fade{0};
  QWidget *_card = nullptr;
  QVBoxLayout *_rows = nullptr;
  QWidget *_close = nullptr;
  ui_widgets::Button *_cancel = nullptr;
  ui_widgets::Button *_confirm = nullptr;
};

// The desktop form for a task's interval: the length in metres and, while the time
// intervals are on, the days. Confirm checks both fields, hands the values to
// onConfirm without waiting for it and closes the form.
class MaintenanceIntervalOverlay : public MaintenanceFormOverlay {
  Q_OBJECT

 public:
  using OnConfirm = std::function<void(double length, qint64 days)>;

  MaintenanceIntervalOverlay(shell::OverlayControllers &overlayControllers, double initialLength,
                             qint64 initialSeconds, OnConfirm onConfirm, bool showTimeField,
                             QWidget *parent = nullptr);

  QLineEdit *lengthField() const { return _length; }
  // None while the day field is hidden.
  QLineEdit *timeField() const { return _time; }
  const std::optional<QString> &lengthError() const { return _lengthError; }
  const std::optional<QString> &timeError() const { return _timeError; }

  bool _validateInputs();

 protected:
  void confirmPressed() override;

 private:
  void showErrors();

  qint64 _initialSeconds;
  OnConfirm _onConfirm;
  bool _showTimeField;
  QLineEdit *_length = nullptr;
  QLineEdit *_time = nullptr;
  QLabel *_lengthErrorLine = nullptr;
  QLabel *_timeErrorLine = nullptr;
  std::optional<QString> _lengthError;
  std::optional<QString> _timeError;
};

// The desktop form that records a maintenance of a task: operator (required),
// optionally the signed-in account's e-mail, contact information and annotation.
// Confirm resets every part of the task on the printer with them.
class MaintenanceRecordOverlay : public MaintenanceFormOverlay {
  Q_OBJECT

 public:
  MaintenanceRecordOverlay(shell::OverlayControllers &overlayControllers, Task task, bool showEmail,
                           std::optional<QString> defaultOperatorName, bool operatorNameReadOnly,
                           QWidget *parent = nullptr);

  QLineEdit *operatorNameField() const { return _operatorName; }
  QLineEdit *emailField() const { return _email; }
  QLineEdit *contactInfoField() const { return _contactInfo; }
  QPlainTextEdit *annotationField() const { return _annotation; }
  bool nameErrorShown() const { return _showNameError; }

  // Checks the name, leaves the slot and starts the submission; false when the name
  // was blank (the form stays).
  bool _submitRecord();

 protected:
  void confirmPressed() override { _submitRecord(); }

 private:
  Task _task;
  bool _showEmail;
  QLineEdit *_operatorName = nullptr;
  QLineEdit *_email = nullptr;
  QLineEdit *_contactInfo = nullptr;
  QPlainTextEdit *_annotation = nullptr;
  QLabel *_nameErrorLine = nullptr;
  bool _showNameError = false;
};

// The phone layout's interval dialog: typing is filtered, Confirm gives the length and
// the days as seconds (the days it was opened with while the day row is hidden).
class MaintenanceIntervalDialog : public QDialog {
  Q_OBJECT

 public:
  MaintenanceIntervalDialog(double initialLength, qint64 initialSeconds, QWidget *parent = nullptr);

  QLineEdit *lengthField() const { return _length; }
  QLineEdit *timeField() const { return _time; }
  bool timeRowShown() const;
  const std::optional<QString> &errorText() const { return _errorText; }
  const std::optional<maintenance_interval::IntervalResult> &intervalResult() const { return _result; }

  void confirm();
  void cancel();

 protected:
  void showEvent(QShowEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  void refreshTimeRow();

  QLineEdit *_length = nullptr;
  QLineEdit *_time = nullptr;
  QWidget *_timeRow = nullptr;
  QLabel *_errorLine = nullptr;
  QString _lengthShown;
  QString _timeShown;
  std::optional<QString> _errorText;
  std::optional<maintenance_interval::IntervalResult> _result;
};

// The phone layout's record dialog: it only collects the three values (trimmed).
class MaintenanceRecordDialog : public QDialog {
  Q_OBJECT

 public:
  struct Values {
    QString operatorName;
    QString contactInfo;
    QString annotation;
  };

  explicit MaintenanceRecordDialog(QWidget *parent = nullptr);

  QLineEdit *operatorNameField() const { return _operatorName; }
  QLineEdit *contactInfoField() const { return _contactInfo; }
  QPlainTextEdit *annotationField() const { return _annotation; }
  const std::optional<QString> &errorText() const { return _errorText; }
  const std::optional<Values> &values() const { return _values; }

  bool _validateInputs();
  void confirm();
  void cancel();

 protected:
  void mousePressEvent(QMouseEvent *event) override;

 private:
  QLineEdit *_operatorName = nullptr;
  QLineEdit *_contactInfo = nullptr;
  QPlainTextEdit *_annotation = nullptr;
  QLabel *_errorLine = nullptr;
  std::optional<QString> _errorText;
  std::optional<Values> _values;
};

}  // namespace maintenance_ui
