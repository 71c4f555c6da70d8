#include "label_editor/editor/print_job_view_model.h"

#include "core/sdk_log.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/services/globals_printer_profile.h"
#include "label_editor/services/print_transport_service.h"

#include <algorithm>

PrintJobViewModel::PrintJobViewModel(LabelEditorController *editor, PrintTransportService *transport,
                                     QObject *parent)
    : QObject(parent), _editor(editor), _transport(transport) {}

void PrintJobViewModel::cancel() {
  if (!_running)
    return;
  _cancelled = true;
  if (_transport)
    _transport->abort();
}

QCoro::Task<bool> PrintJobViewModel::run() {
  if (_running || !_editor || !_transport)
    co_return false;
  const QPointer<PrintJobViewModel> self = this;
  _running = true;
  _cancelled = false;
  _lastError.clear();
  _sentLabels = 0;
  const int columns = std::max(1, _editor->settingsManager()->numCols);
  const int total = _editor->printLabelCount();
  try {
    auto validation = _editor->validatePrinterClockJob([this] { return _cancelled; });
    const bool valid = co_await std::move(validation);
    if (!self)
      co_return false;
    if (!valid) {
      _lastError = QStringLiteral("print cancelled");
      _running = false;
      co_return false;
    }
  } catch (const PrinterClockPrintException &error) {
    if (!self)
      co_return false;
    _lastError = error.toString();
    sdk_func::warning(QStringLiteral("print blocked: ") + _lastError);
    _running = false;
    co_return false;
  }
  if (!_editor || !_transport) {
    _running = false;
    co_return false;
  }
  _transport->reset();
  const PrintTarget target = GlobalsPrinterProfile().resolveTarget();

  bool ok = true;
  QByteArray row;
  int printed = 0;
  for (int n = 1; n <= total; ++n) {
    if (_cancelled) {
      _lastError = QStringLiteral("print cancelled");
      ok = false;
      break;
    }
    QByteArray label;
    try {
      label = co_await _editor->generateGlobalCommand(n);
    } catch (const std::exception &error) {
      if (!self)
        co_return false;
      _lastError = QString::fromUtf8(error.what());
      sdk_func::error(QStringLiteral("print blocked: ") + _lastError);
      ok = false;
      break;
    }
    if (!self || !_editor || !_transport)
      co_return false;
    const bool rowDone = columns == 1 || n % columns == 0 || n == total;
    row += label;
    if (!rowDone)
      continue;
    if (_cancelled) {
      _lastError = QStringLiteral("print cancelled");
      ok = false;
      break;
    }
    const bool sent = co_await _transport->send(row, target);
    if (!self)
      co_return false;
    row.clear();
    if (!sent) {
      _lastError = QStringLiteral("print batch aborted at label ") + QString::number(n) +
                   QStringLiteral("/") + QString::number(total);
      sdk_func::warning(_lastError);
      ok = false;
      break;
    }
    printed = n;
    _sentLabels = n;
    emit progress(n, total);
  }
  if (_editor) {
    _editor->clearPrinterClockJobPlans();
    // Several columns print each record's copies as labels of their own; the carry-over
    // counts records.
    const int copies = std::max(1, _editor->settingsManager()->printCopies);
    _editor->onPrintDone(columns > 1 ? printed / copies : printed);
  }
  _running = false;
  co_return ok;
}
