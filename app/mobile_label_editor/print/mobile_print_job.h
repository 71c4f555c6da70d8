#pragma once

#include "label_editor/models/print_target.h"
#include "mobile/feasy_ble.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class BleLink;
class LabelEditorController;
class MobileDashboardController;
class MobileEthPrintSession;
class PrintAndPreviewController;
class PrintJobViewModel;
class PrintTransportService;

// The phone's print job and its observable state: the desktop's label loop
// (PrintJobViewModel) run on the phone's target and link, one job at a time. A network
// printer gets one connection for the whole job; a USB printer the USB worker as on the
// desktop; a Bluetooth LE printer the phone's Bluetooth link (globals::bleHandle), with
// the bytes of each send as its progress. A cancel or a lost link stops the job before
// the next label and nothing is sent again. A label the printer cannot be given
// (printer-clock or RFID data) ends the job with that label's own notice.
class MobilePrintJob : public QObject {
  Q_OBJECT

 public:
  explicit MobilePrintJob(QObject *parent = nullptr);
  ~MobilePrintJob() override;

  // The phone's target: the current printer (compat: the compatibility address) at the
  // document's network port when it is a port, else 9100.
  static PrintTarget phoneTarget();

  // Runs the labels from the start record on, after the pending printer settings (a
  // newer printer only; the dashboard, when given, readies the link first). false when
  // the job did not run, was cancelled or stopped early (lastMessage says why).
  QCoro::Task<bool> run(LabelEditorController &editor, PrintAndPreviewController *preview, int startRecord,
                        MobileDashboardController *dashboard = nullptr);
  // Sends globals::setProperty to the printer; true when nothing was pending.
  static QCoro::Task<bool> _sendPendingSettings(QPointer<MobileDashboardController> dashboard);
  // Only while a job runs; a second request finds it already requested.
  void cancel();

  bool printing() const { return _printing; }
  bool printStarting() const { return _printStarting; }
  bool cancelRequested() const { return _cancelRequested; }
  int totalLabels() const { return _totalLabels; }
  int sentLabels() const { return _sentLabels; }
  // The byte progress of the Bluetooth LE send under way; none otherwise.
  const std::optional<FeasyBleProgress> &bleProgress() const { return _bleProgress; }

  std::optional<qint64> lastPrintEndedAtMs() const { return _lastPrintEndedAtMs; }
  // The failure notice of the last job, empty when it printed everything or was cancelled.
  const QString &lastMessage() const { return _lastMessage; }
  // Connection attempts of the last network job.
  int lastConnectAttempts() const { return _lastConnectAttempts; }

 signals:
  void changed();

 private:
  void _end();
  void _noteBleBytes(qint64 written, qint64 total);
  static QCoro::Task<bool> _sendOverBle(BleLink *link, QPointer<MobilePrintJob> owner, QByteArray bytes);

  bool _printing = false;
  bool _printStarting = false;
  bool _cancelRequested = false;
  int _totalLabels = 0;
  int _sentLabels = 0;
  int _lastConnectAttempts = 0;
  std::optional<FeasyBleProgress> _bleProgress;
  std::optional<qint64> _lastPrintEndedAtMs;
  QString _lastMessage;
  std::shared_ptr<MobileEthPrintSession> _ethSession;
  QPointer<PrintJobViewModel> _job;
  QPointer<PrintTransportService> _transport;
  QPointer<LabelEditorController> _editor;
};
