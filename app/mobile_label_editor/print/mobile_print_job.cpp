/*
 * Runs the desktop label loop as one phone print job, from choosing the link to the notice shown
 * at the end. Control goes through run: it takes the target from the globals, installs a sender
 * for a network or Bluetooth link, sends pending settings, then awaits the loop and turns its
 * outcome into a message. Cancelling and destruction act from outside, through the job and session
 * pointers that run publishes just before the loop. The object may be deleted during a wait, so
 * run checks a guard pointer before it touches a member again.
 */
#include "mobile_label_editor/print/mobile_print_job.h"

#include "command/cmd_settings.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/services/print_transport_service.h"
#include "link/ble_link.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "mobile/mobile_command_activity.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/mobile_shape_type.h"
#include "mobile_label_editor/print/mobile_eth_print_session.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor/print/print_quality_preflight.h"
#include "transport/ble_tool.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>

namespace {

// An element as the print page names it: a phone shape kind by its component name, a
// desktop element by its kind's name in the interface language.
QString elementLabel(const LabelEditorController &editor, const QString &name) {
  // The shape kinds are tried first; a throwaway shape of zero size is enough to ask for the
  // component name. A name that matches neither a kind nor an element is returned unchanged.
  for (int index = 0; index < mobile_shape_type::kCount; ++index) {
    MobileShapeType type = MobileShapeType::text;
    if (mobile_shape_type::fromIndex(index, type) && name == mobile_shape_type::toText(type))
      return PrintQualityPreflight::_componentName(MobileShape(type, 0, 0, 0, 0));
  }
  for (const QString &id : editor.labelItems().keys()) {
    const auto element = editor.labelItems().value(id);
    if (element && element->name() == name && element->hasLabelWidgetType())
      return element->labelWidgetType().baseName();
  }
  return name;
}

}  // namespace

MobilePrintJob::MobilePrintJob(QObject *parent) : QObject(parent) {}

MobilePrintJob::~MobilePrintJob() {
  // A job still running when its owner goes is stopped; its coroutine owns the link and
  // the loop and finds them aborted.
  if (_job)
    _job->cancel();
  if (_ethSession)
    _ethSession->abort();
}

PrintTarget MobilePrintJob::phoneTarget() {
  PrintTarget target;
  target.connectType = globals::connectType;
  const bool compat = globals::isOldPrinter || globals::compatibilityMode;
  // The compatibility address is used only when it is filled in; otherwise an old printer is
  // reached at the current address as well.
  target.ip = compat && !globals::compatPrinterIp.isEmpty() ? globals::compatPrinterIp : globals::currentIp;
  target.usbPort = globals::currentUsbPort;
  target.printPort = 9100;
  const nlohmann::ordered_json &settings = globals::allProperty;
  const auto found = settings.is_object() ? settings.find("networkPort") : settings.end();
  if (found != settings.end() && found->is_number_integer()) {
    // Read as long long so that a huge number is tested against the port range before it is
    // narrowed to int. A port of 0 or 70000, a text or a fraction leaves 9100 in place.
    const long long port = found->get<long long>();
    if (port >= 1 && port <= 65535)
      target.printPort = int(port);
  }
  return target;
}

void MobilePrintJob::cancel() {
  if (!_printing || _cancelRequested)
    return;
  // The flag is set before the signal, so listeners already see the request. While the settings
  // are still being sent there is no job or session to stop, and run finds the flag after that
  // wait; later it also keeps the aborted link from being reported as a send failure.
  _cancelRequested = true;
  emit changed();
  if (_job)
    _job->cancel();
  if (_ethSession)
    _ethSession->abort();
}

// Turns byte counts into the progress shown: 512 of 2048 bytes gives 25 percent, not done. A total
// of 0 stays at 0 percent and is never done, which also avoids the division. Counts above INT_MAX
// are capped, while the percentage uses the full values.
void MobilePrintJob::_noteBleBytes(qint64 written, qint64 total) {
  FeasyBleProgress progress;
  progress.address = globals::currentBleId;
  progress.sentBytes = int(std::min<qint64>(written, INT_MAX));
  progress.totalBytes = int(std::min<qint64>(total, INT_MAX));
  progress.percent = total > 0 ? 100.0 * double(written) / double(total) : 0.0;
  progress.done = total > 0 && written >= total;
  _bleProgress = progress;
  emit changed();
}

// Parameters, not captures: the frame owns what it uses while it waits.
QCoro::Task<bool> MobilePrintJob::_sendOverBle(BleLink *link, QPointer<MobilePrintJob> owner,
                                               QByteArray bytes) {
  // The size is taken before the bytes are moved into the write, because it is needed again for
  // the final progress.
  const qint64 size = bytes.size();
  if (owner)
    owner->_noteBleBytes(0, size);
  auto writing = link->writeToDevice(std::move(bytes));
  const bool written = co_await writing;
  // Full progress is reported only after a successful write, so a failed one keeps its last
  // figure. The owner is tested again because it may have been deleted during the wait.
  if (written && owner)
    owner->_noteBleBytes(size, size);
  co_return written;
}

// The common way out of a started job, whether it printed, failed or was cancelled. It detaches
// the Bluetooth byte callback, returns the elements to their first page and clears the running
// flags; the signal comes last so listeners see the finished state. The message and label counts
// are left for the page to read.
void MobilePrintJob::_end() {
  if (auto *tool = dynamic_cast<BlueToothTool *>(globals::bleHandle))
    tool->onBytesWritten = nullptr;
  _bleProgress.reset();
  if (_editor)
    for (const auto &element : _editor->labelItemsDisplay())
      element->updatePageIndex(0);
  _printStarting = false;
  _printing = false;
  _cancelRequested = false;
  _lastPrintEndedAtMs = core::clock().nowMs();
  emit changed();
}

QCoro::Task<bool> MobilePrintJob::_sendPendingSettings(QPointer<MobileDashboardController> dashboard) {
  if (!globals::setProperty.is_object() || globals::setProperty.empty())
    co_return true;
  if (dashboard) {
    auto preparing = dashboard->prepareForPrinterCommand(QStringLiteral("print"));
    if (!co_await preparing)
      co_return false;
  }
  // The lambda captures nothing: a coroutine lambda's captures live in the lambda object, which
  // may be gone before the coroutine resumes.
  auto sending = MobilePrinterQueryCoordinator::instance().runSerialized([]() -> QCoro::Task<bool> {
    auto settings = sdk_func::sendAllSettings();
    co_return co_await settings;
  });
  co_return co_await sending;
}

QCoro::Task<bool> MobilePrintJob::run(LabelEditorController &editor, PrintAndPreviewController *preview,
                                      int startRecord, MobileDashboardController *dashboard) {
  if (_printing || _printStarting) {
    sdk_func::warning(QStringLiteral("[PRINT] a phone print job is already running"));
    co_return false;
  }
  // Turns null if this object is deleted during a wait. The coroutine then returns without calling
  // _end, since there are no members left to reset.
  const QPointer<MobilePrintJob> self = this;
  _printStarting = true;
  _printing = true;
  _cancelRequested = false;
  _sentLabels = 0;
  _totalLabels = 0;
  _lastMessage.clear();
  _lastConnectAttempts = 0;
  _editor = &editor;
  emit changed();

  const PrintTarget target = phoneTarget();
  // Declared before the job that uses it, so it is destroyed after the job when the coroutine
  // frame ends.
  auto transport = std::make_unique<PrintTransportService>();
  auto job =
      std::make_unique<PrintJobViewModel>(PrintJobViewModel::BoundsDialog{}, &editor,
                                          PrintJobViewModel::FailureCallback{}, preview, transport.get());
  job->setTarget(target);
  std::shared_ptr<MobileEthPrintSession> session;
  if (target.connectType == 1 && target.ip.isEmpty()) {
    sdk_func::warning(QStringLiteral("[PRINT] no printer address for the network print job"));
    _lastMessage = i18n::tr(QStringLiteral("sendFailTips")) + QStringLiteral(" (0 / ") +
                   QString::number(editor.settingsManager()->printAmount) + QStringLiteral(")");
    _end();
    co_return false;
  }
  if (target.connectType == 1) {
    session = std::make_shared<MobileEthPrintSession>(target.ip, target.printPort);
    // Both lambdas share ownership of the session, so it lives as long as the transport can still
    // call them.
    transport->setJobSender({[session](QByteArray bytes) { return session->send(std::move(bytes)); },
                             [session] { session->abort(); }});
  } else if (target.connectType == 2 && globals::bleHandle) {
    // Each label goes as one write of the Bluetooth link, which chunks it; its bytes
    // written are the progress shown.
    BleLink *link = globals::bleHandle;
    const QPointer<MobilePrintJob> owner = this;
    if (auto *tool = dynamic_cast<BlueToothTool *>(link))
      tool->onBytesWritten = [owner](qint64 written, qint64 total) {
        if (owner)
          owner->_noteBleBytes(written, total);
      };
    // The stop function is empty, so cancelling a Bluetooth job works through the label loop and
    // not through the link.
    transport->setJobSender(
        {[link, owner](QByteArray bytes) { return _sendOverBle(link, owner, std::move(bytes)); }, [] {}});
  } else if (target.connectType != 0) {
    sdk_func::warning(QStringLiteral("[PRINT] no link for the phone print job, connect type ") +
                      QString::number(target.connectType));
    _lastMessage = i18n::tr(QStringLiteral("sendFailTips")) + QStringLiteral(" (0 / ") +
                   QString::number(editor.settingsManager()->printAmount) + QStringLiteral(")");
    _end();
    co_return false;
  }
  // The total for a notice given before the loop has counted its labels. With 3 columns, 2 copies
  // and an amount of 10 it is 20; with a single column the amount alone counts.
  const int plannedTotal =
      editor.settingsManager()->numCols < 2
          ? editor.settingsManager()->printAmount
          : std::max(1, editor.settingsManager()->printCopies) * editor.settingsManager()->printAmount;
  // The printer takes the changed settings before any label; a refusal prints nothing.
  if (!(globals::isOldPrinter || globals::compatibilityMode)) {
    // Stays false when sending throws, so an exception is handled like a refusal by the printer.
    bool settled = false;
    try {
      auto settling = _sendPendingSettings(QPointer<MobileDashboardController>(dashboard));
      settled = co_await settling;
    } catch (const std::exception &error) {
      sdk_func::error(QStringLiteral("[PRINT] sending the print settings failed: ") +
                      QString::fromUtf8(error.what()));
    }
    if (!self)
      co_return false;
    if (!settled || _cancelRequested) {
      _totalLabels = plannedTotal;
      if (_cancelRequested)
        _lastMessage.clear();
      else
        _lastMessage = i18n::tr(QStringLiteral("sendFailTips")) + QStringLiteral(" (0 / ") +
                       QString::number(plannedTotal) + QStringLiteral(")");
      _end();
      co_return false;
    }
  }
  // From here on cancel and the destructor can reach the session and the job directly.
  _ethSession = session;
  _transport = transport.get();
  _job = job.get();
  connect(job.get(), &PrintJobViewModel::progress, this, [this](int, int) {
    if (_job)
      _sentLabels = _job->sentLabels();
    emit changed();
  });

  bool ok = false;
  try {
    // Done inside the try, so that an error here still ends the job through _end and gives a
    // notice.
    MobilePrintPreviewAdapter::applyExcelStartRecord(editor, startRecord);
    _printStarting = false;
    // A QCoro task starts running at the call, so the total can be read and announced before the
    // job is awaited. It is read again afterwards.
    auto running = job->run();
    _totalLabels = job->total();
    emit changed();
    ok = co_await std::move(running);
    if (!self)
      co_return false;
    _totalLabels = job->total();
    _sentLabels = job->sentLabels();
    if (session) {
      _lastConnectAttempts = session->connectAttempts();
      co_await session->close();
      if (!self)
        co_return false;
    }
    // A refusal by the job has its own text and comes first. A cancelled job leaves the message
    // empty, and any other failure shows the count, such as "(3 / 10)".
    if (!ok && !job->lastRefusalKey().isEmpty())
      _lastMessage = i18n::tr(job->lastRefusalKey());
    else if (!ok && !job->isCancelled() && !_cancelRequested)
      _lastMessage = i18n::tr(QStringLiteral("sendFailTips")) + QStringLiteral(" (") +
                     QString::number(_sentLabels) + QStringLiteral(" / ") + QString::number(_totalLabels) +
                     QStringLiteral(")");
  } catch (const ElementPrintError &error) {
    // A label that could not be drawn: said as such, with its record and element, never as
    // a failure of the link.
    sdk_func::error(QStringLiteral("[PRINT] a label of the phone print job could not be drawn: ") +
                    QString::fromUtf8(error.what()));
    if (!self)
      co_return false;
    _sentLabels = job->sentLabels();
    // The label that failed is the one after those sent, hence the plus 1. The loop counts records
    // from the start record, so a job started at record 5 that fails on its record 1 names record
    // 5.
    _lastMessage = i18n::tr(QStringLiteral("mobilePrintRecordNotDrawn"),
                            {{QStringLiteral("record"),
                              QString::number(startRecord - 1 +
                                              PrintJobViewModel::boundsRecordNumber(
                                                  _sentLabels + 1, editor.settingsManager()->printCopies,
                                                  editor.settingsManager()->numCols))},
                             {QStringLiteral("element"), elementLabel(editor, error.elementName())},
                             {QStringLiteral("reason"), error.reason()},
                             {QStringLiteral("sent"), QString::number(_sentLabels)},
                             {QStringLiteral("total"), QString::number(_totalLabels)}});
    ok = false;
  } catch (const std::exception &error) {
    sdk_func::error(QStringLiteral("[PRINT] phone print job failed: ") + QString::fromUtf8(error.what()));
    if (!self)
      co_return false;
    // The counts come from the last progress update, because the error skipped the reads after the
    // loop.
    _lastMessage = i18n::tr(QStringLiteral("sendFailTips")) + QStringLiteral(" (") +
                   QString::number(_sentLabels) + QStringLiteral(" / ") + QString::number(_totalLabels) +
                   QStringLiteral(")");
    ok = false;
  }
  _ethSession.reset();
  _end();
  co_return ok;
}
