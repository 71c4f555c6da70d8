#pragma once

#include "label_editor/models/print_target.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class LabelEditorController;
class PrintAndPreviewController;
class PrintTransportService;

// The desktop print job: builds every label of the job in order and sends each label
// (one column) or each joined row (several columns), or collects them into a command
// file; stops at the first failed send, a cancel, a label outside the label bounds the
// user does not want, or a label that cannot be built.
class PrintJobViewModel : public QObject {
  Q_OBJECT

 public:
  // Asks whether to print although elements lie outside the label.
  using BoundsDialog = std::function<QCoro::Task<bool>()>;
  // Told the labels sent and the job's total when a send fails.
  using FailureCallback = std::function<void(int sent, int total)>;

  PrintJobViewModel(BoundsDialog showBoundsDialog, LabelEditorController *editor, FailureCallback onFailure,
                    PrintAndPreviewController *preview, PrintTransportService *transport,
                    QObject *parent = nullptr);
  // A job without dialogs: the editor's own preview, no bounds check.
  PrintJobViewModel(LabelEditorController *editor, PrintTransportService *transport,
                    QObject *parent = nullptr);

  // One job. true when every label was sent (or the file written); false when the job
  // did not run or stopped early. An unexpected error reaches the caller after the
  // clean-up.
  QCoro::Task<bool> run();
  // The record (from 1) the bounds check of label i (from 1) looks at: i with one
  // column; with several, each record's copies are labels of their own.
  static int boundsRecordNumber(int label, int copies, int columns);
  // Only while running: marks the job cancelled and aborts the transport.
  void cancel();
  void dispose();
  // A job's own target; without one the printer profile's is used.
  void setTarget(std::optional<PrintTarget> target) { _target = std::move(target); }

  LabelEditorController *editor() const { return _editor; }
  bool isRunning() const { return _isRunning; }
  bool isCancelled() const { return _isCancelled; }
  bool isDisposed() const { return _isDisposed; }
  int current() const { return _current; }
  int total() const { return _total; }
  // Labels known to be printed by the last job; none when all of them count.
  std::optional<int> printedCount() const { return _printedCount; }
  // Why the last job stopped, empty when it did not.
  const QString &lastError() const { return _lastError; }
  // The text key of the notice of a label the printer was refused (printer-clock or
  // RFID data) by the last job; empty when none was.
  const QString &lastRefusalKey() const { return _lastRefusalKey; }
  // The last label number that reached the printer.
  int sentLabels() const { return _sent; }
  // The last job stopped because a label could not be sent (the printer lost or
  // refusing): the labels from sentLabels() + 1 on may not have printed.
  bool sendFailed() const { return _sendFailed; }

 signals:
  void changed();
  void progress(int label, int total);

 private:
  void notify();
  QCoro::Task<bool> _printToPrinter(int copies, int columns);

  BoundsDialog _showBoundsDialog;
  QPointer<LabelEditorController> _editor;
  FailureCallback _onFailure;
  QPointer<PrintAndPreviewController> _preview;
  QPointer<PrintTransportService> _transport;
  bool _isRunning = false;
  bool _isCancelled = false;
  bool _isDisposed = false;
  int _current = 0;
  int _total = 0;
  int _sent = 0;
  bool _sendFailed = false;
  std::optional<int> _printedCount;
  QString _lastError;
  QString _lastRefusalKey;
  std::optional<PrintTarget> _target;
};
