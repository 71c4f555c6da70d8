/*
 * Declares the send settings dialog, which edits a private copy of a SendSettingsForm and reports
 * through two callbacks. The owner sets the callbacks after construction; either may stay empty,
 * and the matching event is then not reported. The private helpers build the rows, and refresh()
 * brings the widgets in line with the copy.
 */
#pragma once

#include "visual_check_pages/send_settings_form.h"
#include "visual_check_pages/settings_dialogs.h"

#include <functional>

class QComboBox;
class QScrollArea;

namespace visual_check {

// The result sending and PLC alarm settings: a header with the master switch and,
// while sending is on, the form. It edits its own copy; onSendSwitched is told of each
// master-switch tap, onConfirm gets the copy on Confirmed. Cancel and a press outside
// close it without applying.
class SendSettingsDialog : public SettingsOverlay {
  Q_OBJECT

 public:
  // The size of the text fields and of the type box.
  static constexpr int FieldWidth = 290;
  // Also the least height the scrolling form is given, so one field still fits in a very low
  // window.
  static constexpr int FieldHeight = 34;

  // The form is taken by value, so edits do not reach the caller's object.
  SendSettingsDialog(QWidget *window, SendSettingsForm form);

  // The copy as edited so far, including changes that have not been confirmed.
  const SendSettingsForm &form() const { return _form; }
  // Gets the new state, after the form and the widgets have taken it on.
  std::function<void(bool enabled)> onSendSwitched;
  // Gets the texts as typed: numeric fields are not checked or converted here, so the receiver has
  // to parse them.
  std::function<void(const SendSettingsForm &)> onConfirm;

  // For tests and the screens.
  ui_widgets::SwitchWidget *masterSwitch() const { return _master; }
  // The dialog's widgets stay owned by it through their Qt parents; callers must not delete them
  // or keep them longer than the dialog.
  QLabel *masterText() const { return _masterText; }
  QPushButton *headerCancel() const { return _headerCancel; }
  QWidget *formArea() const { return _formArea; }
  QLineEdit *printerIdField() const { return _printerId; }
  QLineEdit *eqIdField() const { return _eqId; }
  QLineEdit *sendAddressField() const { return _sendAddress; }
  ui_widgets::SwitchWidget *plcSwitch() const { return _plc; }
  QLineEdit *plcIpField() const { return _plcIp; }
  QLineEdit *plcPortField() const { return _plcPort; }
  ui_widgets::SwitchWidget *heartbeatSwitch() const { return _heartbeat; }
  QLineEdit *heartbeatField() const { return _heartbeatMs; }
  QComboBox *valueTypeBox() const { return _valueType; }
  ui_widgets::SwitchWidget *continuousSwitch() const { return _continuous; }
  // The whole row, hidden while its switch is off. The field inside keeps its text, and so does
  // the form.
  QWidget *continuousThresholdRow() const { return _thresholdRow; }
  QLineEdit *continuousThresholdField() const { return _threshold; }
  ui_widgets::SwitchWidget *windowSwitch() const { return _window; }
  QWidget *windowMinutesRow() const { return _minutesRow; }
  QWidget *windowCountRow() const { return _countRow; }
  QLineEdit *windowMinutesField() const { return _minutes; }
  QLineEdit *windowCountField() const { return _count; }
  QPushButton *confirmButton() const { return _confirm; }
  QPushButton *cancelButton() const { return _cancel; }

 protected:
  // Sets the height of the scroll area only; the header keeps its size.
  void fitToWindow(int windowHeight) override;

 private:
  // To be called after a switch or type change in _form, and only once all the widgets exist.
  void refresh();
  // Adds a labelled line edit and returns it. onEdit gets the full new text on each change, and
  // rowOut, if given, receives the row so that it can be hidden.
  QLineEdit *addField(QVBoxLayout *rows, const QString &labelKey, const QString &text, bool numeric,
                      std::function<void(const QString &)> onEdit, QWidget **rowOut = nullptr);
  // onTap has to change the form and call refresh().
  ui_widgets::SwitchWidget *addSwitch(QVBoxLayout *rows, const QString &labelKey, bool value,
                                      std::function<void()> onTap);

  // The one source of the values: switches and the type box are set from it, never read back.
  SendSettingsForm _form;
  ui_widgets::SwitchWidget *_master = nullptr;
  QLabel *_masterText = nullptr;
  QPushButton *_headerCancel = nullptr;
  QScrollArea *_scroll = nullptr;
  QWidget *_formArea = nullptr;
  QLineEdit *_printerId = nullptr;
  QLineEdit *_eqId = nullptr;
  QLineEdit *_sendAddress = nullptr;
  ui_widgets::SwitchWidget *_plc = nullptr;
  QLineEdit *_plcIp = nullptr;
  QLineEdit *_plcPort = nullptr;
  ui_widgets::SwitchWidget *_heartbeat = nullptr;
  QLineEdit *_heartbeatMs = nullptr;
  QComboBox *_valueType = nullptr;
  ui_widgets::SwitchWidget *_continuous = nullptr;
  // Set through addField's rowOut, as are the two window alarm rows below.
  QWidget *_thresholdRow = nullptr;
  QLineEdit *_threshold = nullptr;
  ui_widgets::SwitchWidget *_window = nullptr;
  QWidget *_minutesRow = nullptr;
  QWidget *_countRow = nullptr;
  QLineEdit *_minutes = nullptr;
  QLineEdit *_count = nullptr;
  QPushButton *_confirm = nullptr;
  QPushButton *_cancel = nullptr;
};

}  // namespace visual_check
