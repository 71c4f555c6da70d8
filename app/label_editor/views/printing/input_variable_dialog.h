#pragma once

#include "shell/widgets/clock_animation.h"

#include <qcoro/qcorotask.h>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class InputDataLinkInformation;
class LabelEditorController;
class PrintJobViewModel;
class QKeyEvent;
class QLabel;
class QLineEdit;
class PrintProgressRow;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class SharedVariableLinkInformation;
namespace shell {
class OverlayControllers;
}

// The values typed at print time: one row per operator-input link and one per named
// shared variable that wraps one, pre-filled with the default values. Typing writes
// into the links at once; Confirm refreshes every element and runs the print action,
// then keeps the dialog open with the focus in the first row for the next run. It
// lives in the second overlay slot, above the print preview, and swallows every click
// meant for the preview behind it.
class InputVariableDialog : public QWidget {
  Q_OBJECT

 public:
  using InputLinks = std::vector<std::shared_ptr<InputDataLinkInformation>>;
  using SharedLinks = std::vector<std::shared_ptr<SharedVariableLinkInformation>>;
  // Runs the job with the applied values by row key.
  using ConfirmAction = std::function<QCoro::Task<void>(QMap<QString, QString>)>;

  static constexpr int kBoxWidth = 460;
  static constexpr int kMinBoxHeight = 280;
  static constexpr int kHeaderHeight = 50;
  static constexpr int kFooterHeight = 50;
  static constexpr qint64 kFadeMs = 450;
  static constexpr const char *kSharedPrefix = "shared_";

  InputVariableDialog(shell::OverlayControllers &overlayControllers, InputLinks listA, SharedLinks listB,
                      LabelEditorController &editor, PrintJobViewModel *printJob, ConfirmAction confirmAction,
                      QWidget *parent = nullptr);
  ~InputVariableDialog() override;

  // The row key of an input link: digits only, one per link object.
  static QString inputKey(const InputDataLinkInformation &link);

  QCoro::Task<void> _onConfirm();
  QCoro::Task<void> _onCancel();
  void _applyInputValues();
  void _focusFirstField();
  int _focusedFieldIndex() const;
  // Enter and the keypad's Enter walk the rows and print from the last; true when
  // the event is the dialog's.
  bool _handleDialogKey(QKeyEvent *event);

  const QStringList &orderedKeys() const { return _orderedKeys; }
  QLineEdit *field(const QString &key) const { return _fields.value(key); }
  QLabel *rowLabel(const QString &key) const { return _labels.value(key); }
  const QMap<QString, QString> &appliedValues() const { return _applied; }
  bool isShown() const { return _shown; }
  bool isClosing() const { return _closing; }
  bool isShowingPrintingRow() const;
  QWidget *box() const { return _box; }
  QPushButton *confirmButton() const { return _confirm; }
  QPushButton *cancelButton() const { return _cancel; }
  QPushButton *closeButton() const { return _close; }
  PrintProgressRow *progressRow() const { return _progress; }
  double dimOpacity() const { return _fade.value(); }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void buildIn();
  void buildOut();
  void _buildInputRow(QVBoxLayout *rows, const QString &key, const QString &label, const QString &hint);
  QWidget *_buildIdleButtons();
  QPushButton *_buildDialogButton(const QString &text, const QString &colour);
  QWidget *_buildPrintingRow();
  void _onPrintJobChanged();
  void _typed(const QString &key, const QString &text);
  // Writes a shared variable's value into every wrapped input link of that name (the
  // elements' copies and, when asked, the document's variables).
  void _writeShared(const QString &name, const QString &text, bool documentVariables);
  void layoutBox();
  bool jobRunning() const;

  shell::OverlayControllers &_overlay;
  std::weak_ptr<bool> _overlayAlive;
  InputLinks _listA;
  SharedLinks _listB;
  QPointer<LabelEditorController> _editor;
  QPointer<PrintJobViewModel> _printJob;
  ConfirmAction _confirmAction;

  bool _shown = false;
  bool _closing = false;
  QStringList _orderedKeys;
  QMap<QString, QLineEdit *> _fields;
  QMap<QString, QLabel *> _labels;
  QMap<QString, QString> _applied;

  ui_widgets::ClockAnimation _fade;
  QWidget *_box = nullptr;
  QWidget *_rowsArea = nullptr;
  QStackedWidget *_footer = nullptr;
  QPushButton *_close = nullptr;
  QPushButton *_confirm = nullptr;
  QPushButton *_cancel = nullptr;
  PrintProgressRow *_progress = nullptr;
};
