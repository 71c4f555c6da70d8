/*
 * Runs one print job at a time as a coroutine. run() resets the job's state, then either exports
 * the commands to a file or lets _printToPrinter build and send the labels one after another; both
 * ways end in the same clean-up. cancel() only raises a flag and aborts the transport, and the
 * loop stops when it next looks at the flag. Objects can be deleted while the job waits, so the
 * code looks at its guarded pointers again after waiting. The results of a job stay readable until
 * the next run() clears them.
 */
#include "label_editor/editor/print_job_view_model.h"

#include "core/sdk_log.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/models/rfid_data_validation.h"
#include "label_editor/services/globals_printer_profile.h"
#include "label_editor/services/print_transport_service.h"

#include <algorithm>
#include <exception>

PrintJobViewModel::PrintJobViewModel(BoundsDialog showBoundsDialog, LabelEditorController *editor,
                                     FailureCallback onFailure, PrintAndPreviewController *preview,
                                     PrintTransportService *transport, QObject *parent)
    : QObject(parent),
      _showBoundsDialog(std::move(showBoundsDialog)),
      _editor(editor),
      _onFailure(std::move(onFailure)),
      _preview(preview),
      _transport(transport) {}

// Accepts a null editor, which gives a null preview; run() then returns false. The empty functions
// switch off the bounds question and the failure callback, since both are tested before use.
PrintJobViewModel::PrintJobViewModel(LabelEditorController *editor, PrintTransportService *transport,
                                     QObject *parent)
    : PrintJobViewModel({}, editor, {}, editor ? editor->printAndPreview() : nullptr, transport, parent) {}

// With 2 copies and several columns, labels 1 and 2 give record 1 and label 5 gives (5 - 1) / 2 +
// 1 = 3. The std::max keeps a copies value of 0 from dividing by zero.
int PrintJobViewModel::boundsRecordNumber(int label, int copies, int columns) {
  return columns >= 2 ? (label - 1) / std::max(1, copies) + 1 : label;
}

void PrintJobViewModel::notify() {
  if (!_isDisposed)
    emit changed();
}

void PrintJobViewModel::cancel() {
  if (!_isRunning)
    return;
  // The flag is raised before the abort, so a send that fails because of the abort is reported as
  // a cancel and not as a failed send.
  _isCancelled = true;
  notify();
  if (_transport)
    _transport->abort();
}

// Cuts every receiver off from both signals and silences notify(). It does not cancel a running
// job.
void PrintJobViewModel::dispose() {
  _isDisposed = true;
  disconnect(this, &PrintJobViewModel::changed, nullptr, nullptr);
  disconnect(this, &PrintJobViewModel::progress, nullptr, nullptr);
}

QCoro::Task<bool> PrintJobViewModel::run() {
  // The flag is set further down before the first co_await, so a second call made while a job
  // waits always ends here and leaves the running job's state alone.
  if (_isRunning) {
    sdk_func::warning(QStringLiteral("print re-entry blocked"));
    co_return false;
  }
  if (_preview && _preview->isClosing()) {
    sdk_func::warning(QStringLiteral("print blocked: preview overlay is closing"));
    co_return false;
  }
  if (!_editor || !_transport)
    co_return false;
  const QPointer<PrintJobViewModel> self = this;
  const LabelSettingsManager &settings = *_editor->settingsManager();
  // Copies and columns are read once, before the job first waits, so later changes to the settings
  // do not alter the row layout of a running job.
  const int copies = std::max(1, settings.printCopies);
  const int columns = settings.numCols;
  // With several columns each copy is a label of its own: 3 copies of 4 records make 12 labels.
  // With one column the total is the print amount alone.
  _total = columns < 2 ? settings.printAmount : copies * settings.printAmount;
  _isRunning = true;
  _isCancelled = false;
  _current = 0;
  _sent = 0;
  _sendFailed = false;
  // Unset means that no smaller count is known. A successful export leaves it unset, a failed one
  // sets 0.
  _printedCount.reset();
  _lastError.clear();
  _lastRefusalKey.clear();
  notify();
  if (_preview) {
    _preview->setProcessing(true);
    _preview->renewCopiesForPrint();
  }
  _transport->reset();

  // Clean-up that runs however the job ends.
  const auto finish = [this, self] {
    if (!self)
      return;
    if (_editor)
      _editor->clearPrinterClockJobPlans();
    if (_preview)
      _preview->setProcessing(false);
    // Cleared before notify(), so listeners that react to the signal already see an idle job.
    _isRunning = false;
    notify();
  };

  bool ok = false;
  try {
    if (_preview && _preview->printToFile) {
      auto exporting = _editor->exportCommands([this] { return _isCancelled; },
                                               [this, self](int label, int total) {
                                                 if (!self)
                                                   return;
                                                 _current = label;
                                                 emit progress(label, total);
                                                 notify();
                                               });
      ok = co_await std::move(exporting);
      if (!self)
        co_return false;
      if (!ok)
        _printedCount = 0;
    } else {
      auto printing = _printToPrinter(copies, columns);
      ok = co_await std::move(printing);
      if (!self)
        co_return false;
    }
  } catch (...) {
    // An unexpected error must not leave the job marked as running, or every later run() would be
    // refused as re-entry.
    finish();
    throw;
  }
  finish();
  co_return ok;
}

QCoro::Task<bool> PrintJobViewModel::_printToPrinter(int copies, int columns) {
  const QPointer<PrintJobViewModel> self = this;
  try {
    // The check comes before the first label is built, so a job it turns down has sent nothing and
    // its printed count is 0.
    auto validation = _editor->validatePrinterClockJob([this] { return _isCancelled; });
    const bool valid = co_await std::move(validation);
    if (!self)
      co_return false;
    if (!valid) {
      _printedCount = 0;
      _lastError = QStringLiteral("print cancelled");
      co_return false;
    }
  } catch (const PrinterClockPrintException &error) {
    if (!self)
      co_return false;
    // The rejection has been shown to the user.
    _printedCount = 0;
    _lastError = error.toString();
    _lastRefusalKey = printer_clock_issue::messageKey(error.issue());
    co_return false;
  }
  if (!_editor || !_transport)
    co_return false;
  _printedCount = 0;
  // Resolved once for the job: a setTarget() call during printing takes effect with the next one.
  const PrintTarget target = _target ? *_target : GlobalsPrinterProfile().resolveTarget();
  const int total = _total;
  bool sendFailed = false;
  bool stopped = false;
  QByteArray row;
  for (int i = 1; i <= total && !_isCancelled; ++i) {
    // One yes is stored on the preview, and while it stands the remaining labels skip both the
    // check and the question.
    if (_showBoundsDialog && _preview && !_preview->printBoundsConfirmed) {
      const int record = boundsRecordNumber(i, copies, columns);
      const bool outside = co_await _preview->isPrintIterationOutOfBounds(record);
      if (!self)
        co_return false;
      if (outside) {
        auto asking = _showBoundsDialog();
        const bool confirmed = co_await std::move(asking);
        if (!self)
          co_return false;
        if (!confirmed) {
          // A no is handled as a cancel, so the job ends with the cancel text and the failure
          // callback is not called.
          _isCancelled = true;
          notify();
          break;
        }
        if (_preview)
          _preview->printBoundsConfirmed = true;
      }
    }
    QByteArray bytes;
    try {
      auto building = _editor->generateGlobalCommand(i);
      bytes = co_await std::move(building);
    } catch (const PrinterClockPrintException &error) {
      if (!self)
        co_return false;
      _lastError = error.toString();
      _lastRefusalKey = printer_clock_issue::messageKey(error.issue());
      sdk_func::warning(QStringLiteral("print batch aborted by printer clock data: ") + _lastError);
      stopped = true;
      break;
    } catch (const RfidDataFormatException &error) {
      if (!self)
        co_return false;
      _lastError = error.toString();
      _lastRefusalKey = error.messageKey();
      sdk_func::warning(QStringLiteral("print batch aborted by RFID data at label ") + QString::number(i) +
                        QStringLiteral(" of ") + QString::number(total) + QStringLiteral(": ") + _lastError);
      stopped = true;
      break;
    }
    if (!self || !_editor || !_transport)
      co_return false;
    // A cancel may arrive while the label is being built; its bytes are then dropped unsent.
    if (_isCancelled)
      break;
    if (columns < 2) {
      const bool sent = co_await _transport->send(bytes, target);
      if (!self)
        co_return false;
      if (!sent) {
        sendFailed = true;
        break;
      }
      _sent = i;
    } else {
      row += bytes;
      // Sends when the row is full or the job ends: 8 labels in 3 columns go out after labels 3, 6
      // and 8, the last row holding two. A job that stops in mid-row drops the labels collected so
      // far.
      if (i % columns == 0 || i == total) {
        const bool sent = co_await _transport->send(row, target);
        if (!self)
          co_return false;
        row.clear();
        if (!sent) {
          sendFailed = true;
          break;
        }
        _sent = i;
      }
    }
    // Counts whole records only: with 2 copies, 3 labels sent give 3 / 2 = 1. Progress counts
    // built labels, so with 3 columns it can say 4 while _sent is still 3.
    _printedCount = columns >= 2 ? _sent / copies : _sent;
    _current = i;
    emit progress(i, total);
    notify();
  }
  // Tested before sendFailed, because a cancel during a send can set both.
  if (_isCancelled) {
    _lastError = QStringLiteral("print cancelled");
    co_return false;
  }
  if (sendFailed) {
    _sendFailed = true;
    // Names the first label not known to be sent: if the second row of three fails, _sent is 3 and
    // the text says label 4.
    _lastError = QStringLiteral("print batch aborted at label ") + QString::number(_sent + 1) +
                 QStringLiteral(" of ") + QString::number(total);
    sdk_func::warning(_lastError);
    // Called before the clean-up in run(), so the job still counts as running and a new run() from
    // inside the callback is refused.
    if (_onFailure)
      _onFailure(_sent, total);
    co_return false;
  }
  co_return !stopped;
}
