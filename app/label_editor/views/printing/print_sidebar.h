#pragma once

#include "label_editor/views/printing/input_variable_dialog.h"
#include "label_editor/views/printing/printer_choices.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>

class CheckboxRow;
class DataLinkerButton;
class DataLinkerTitle;
class ExcelRecordNavigator;
class LabelEditorController;
class EnterPressOrigin;
class LabelEditorDropDown;
class PrintAndPreviewController;
class PrintJobViewModel;
class PrintProgressRow;
class PrintTransportService;
class PrintersController;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class UIEditBox;
namespace shell {
class OverlayControllers;
}
namespace ui_widgets {
class TextModel;
using TextFilter = std::function<QString(const QString &oldText, const QString &nextText)>;
}  // namespace ui_widgets

// The right-hand column of the print preview: the printer, amount and copies, the
// spreadsheet record, offsets, speed, darkness, print mode, media type and print to
// file, then Cancel and Print; while a job runs, its progress with a Cancel button.
// Owns the print job for as long as the preview is open and gives it its two dialogs
// (labels outside the label, a failed send). Reads the printer's own print settings
// back on opening and after every printer switch. Documents with operator input print
// through the input dialog.
class PrintSidebar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 260;
  static constexpr qint64 kCloseDelayMs = 200;
  static constexpr qint64 kTitleCloseDelayMs = 450;

  PrintSidebar(shell::OverlayControllers &overlayControllers, PrintAndPreviewController &preview,
               LabelEditorController &editor, std::function<void()> closeCallback, QWidget *parent = nullptr);
  ~PrintSidebar() override;

  // Starts printing: commits amount and copies; with operator input opens the input
  // dialog, else runs the job, hands its printed count to the editor and closes the
  // preview.
  QCoro::Task<void> onPrintClick();
  // Reads the printer's speed, darkness, print mode and media type into the preview.
  QCoro::Task<void> _syncPrinterProperty();
  // The printer drop-down's choice of a shown entry.
  QCoro::Task<void> _switchPrinter(int position);
  // Follows the connected printers: their list, the printer shown kept.
  void _followPrinterList();
  QCoro::Task<void> _closeOverlay();
  // A typed speed or darkness: a number goes to the setter, anything else puts the
  // current value back in the field.
  void _commitTypedPrintSetting(const QString &text, const std::function<void(double)> &setter,
                                ui_widgets::TextModel *field, LabelEditorDropDown *dropDown,
                                const std::function<QString()> &currentText);

  static QString sendFailureText(int sent, int total);
  // Which records of a job a lost printer may not have printed, from the first one not
  // known to be printed whole; the next print starts at that one.
  static QString notPrintedRecordsText(int first, int last);
  // The mode and media entries, translated now.
  static QStringList getPrintModeList();
  static QStringList getLabelTypeList();
  // The printer's darkness setting: a number as it is, a numeric text read strictly;
  // none otherwise ("nan" and "inf" from a printer are not darkness values).
  static std::optional<double> darknessFromPrinter(const nlohmann::ordered_json &value);
  // The printer's speed setting normalised, the current speed when it cannot be read.
  static double speedFromPrinter(const nlohmann::ordered_json &value, double current);

  QString progressText() const;
  PrintJobViewModel *printJob() const { return _printJob; }
  const PrinterChoices &currentPrinterList() const { return _printers; }
  DataLinkerTitle *title() const { return _title; }
  UIEditBox *amountBox() const { return _amount; }
  UIEditBox *copiesBox() const { return _copies; }
  UIEditBox *offsetTopBox() const { return _offsetTop; }
  UIEditBox *offsetLeftBox() const { return _offsetLeft; }
  QLineEdit *amountField() const;
  QLineEdit *copiesField() const;
  LabelEditorDropDown *printerDropDown() const { return _printer; }
  LabelEditorDropDown *speedDropDown() const { return _speed; }
  LabelEditorDropDown *darknessDropDown() const { return _darkness; }
  LabelEditorDropDown *modeDropDown() const { return _mode; }
  LabelEditorDropDown *mediaDropDown() const { return _media; }
  CheckboxRow *printToFileRow() const { return _toFile; }
  ExcelRecordNavigator *recordNavigator() const { return _navigator; }
  DataLinkerButton *cancelButton() const { return _cancel; }
  DataLinkerButton *printButton() const { return _print; }
  PrintProgressRow *progressRow() const { return _progress; }
  QPushButton *progressCancelButton() const;
  bool isShowingProgress() const;
  bool enterLatched() const { return _enterLatch; }
  // Says what became of the workbook before the preview or the print (empty: nothing).
  void showWorkbookNotice(const QString &text);
  QLabel *workbookNotice() const { return _workbookNotice; }
  QLabel *failureNotice() const { return _failureNotice; }
  // What the preview says of records past the last row (empty: none are).
  QLabel *pastLastRowNotice() const { return _pastLastRowNotice; }
  QString pastLastRowText() const;

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;

 private:
  QCoro::Task<bool> _showPrintBoundsDialog();
  void _onPrintJobChanged();
  void _syncFromPreview();
  void _ensureMainPrinter();
  void _syncSpeedDarknessText();
  void _buildTitle(bool closeEnabled);
  // Speed or darkness: entries to choose, or a value typed into the field (filtered,
  // committed as _commitTypedPrintSetting says); shown is where the drop-down is kept.
  LabelEditorDropDown *_buildTypedSettingDropDown(const QStringList &entries, ui_widgets::TextModel *field,
                                                  ui_widgets::TextFilter filter, const QString &trailing,
                                                  LabelEditorDropDown *const *shown,
                                                  std::function<void(double)> setter,
                                                  std::function<QString()> currentText,
                                                  std::function<void(int)> onEntry);
  QWidget *_buildRecordNavigator();
  void _reloadDropdown(LabelEditorDropDown *dropDown, const QString &value);
  // One of the sidebar's drop-down lists is open over it.
  bool _listOpen() const;
  void _syncPastLastRowNotice();
  // Runs a print from a key or a button; errors the job passes on are logged here.
  void _runPrint();
  // The workbook checked before the job (read again when changed on disk, the user asked
  // when it cannot be read), the job, its count handed on; false when no job ran or a
  // label could not be sent (the preview then stays).
  QCoro::Task<bool> _runJobThenDone();
  QCoro::Task<bool> _workbookReadyToPrint();
  // A question with Confirm and Cancel; true on Confirm.
  QCoro::Task<bool> _askToGoOn(QString message);
  // Why the last print failed, in the sidebar; none hides it.
  void _showFailure(const std::optional<QString> &reason);
  void _showInputDialog(InputVariableDialog::InputLinks inputs, InputVariableDialog::SharedLinks shared);
  PrintersController *printers() const;
  bool hasSpreadsheetData() const;

  shell::OverlayControllers &_overlay;
  QPointer<PrintAndPreviewController> _preview;
  QPointer<LabelEditorController> _labelEditorController;
  std::function<void()> _closeCallback;
  QPointer<PrintersController> _pc;
  PrintTransportService *_transport = nullptr;
  PrintJobViewModel *_printJob = nullptr;
  PrinterChoices _printers;
  bool _enterLatch = false;
  // Where each Enter press began: only one given to the sidebar itself prints.
  EnterPressOrigin *_enterOrigin = nullptr;
  // Set while the read-back shows values in the drop-downs: their choice callbacks
  // must not write the shown entry back over the value read.
  bool _reloading = false;
  bool _titleCloseEnabled = true;

  QVBoxLayout *_column = nullptr;
  DataLinkerTitle *_title = nullptr;
  LabelEditorDropDown *_printer = nullptr;
  UIEditBox *_amount = nullptr;
  UIEditBox *_copies = nullptr;
  ExcelRecordNavigator *_navigator = nullptr;
  UIEditBox *_offsetTop = nullptr;
  UIEditBox *_offsetLeft = nullptr;
  LabelEditorDropDown *_speed = nullptr;
  LabelEditorDropDown *_darkness = nullptr;
  LabelEditorDropDown *_mode = nullptr;
  LabelEditorDropDown *_media = nullptr;
  CheckboxRow *_toFile = nullptr;
  QStackedWidget *_actions = nullptr;
  DataLinkerButton *_cancel = nullptr;
  DataLinkerButton *_print = nullptr;
  PrintProgressRow *_progress = nullptr;
  QLabel *_workbookNotice = nullptr;
  QLabel *_failureNotice = nullptr;
  QLabel *_pastLastRowNotice = nullptr;
};
