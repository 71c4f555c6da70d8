#pragma once

#include "mobile/background_print_recovery.h"

#include <QPointer>

class MobilePrintJob;

// The phone print job behind the dashboard's BackgroundPrintRecoveryController: the
// print screen hands it its job; while that job starts or runs, a resume is the job's
// (it keeps its link and reports its own failure) and no reconnect dialog is shown.
class MobileBackgroundPrintRecovery final : public BackgroundPrintRecoveryController {
 public:
  // The registered one, registered in the service locator on first use.
  static MobileBackgroundPrintRecovery &registered();

  // The job the print screen shows (one at a time; a job gone is none).
  void track(MobilePrintJob *job) { _job = job; }
  MobilePrintJob *job() const { return _job.data(); }

  bool isPrintJobRunning() const override;
  bool handleResume() override;

 private:
  QPointer<MobilePrintJob> _job;
};
