/*
 * Tells the dashboard whether a resume belongs to the phone's print job, judged from that job's
 * state at the moment of asking. The job is held through a weak pointer, so one already deleted
 * counts as not running and the resume is left to the caller.
 */
#include "mobile_label_editor/print/mobile_background_print_recovery.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "mobile_label_editor/print/mobile_print_job.h"

MobileBackgroundPrintRecovery &MobileBackgroundPrintRecovery::registered() {
  auto &locator = core::ServiceLocator::instance();
  if (auto *found = locator.tryFind<BackgroundPrintRecoveryController>()) {
    // The locator's entry may be of another type, so the cast is checked before its result is
    // used.
    if (auto *ours = dynamic_cast<MobileBackgroundPrintRecovery *>(found))
      return *ours;
    // Another provider answers the dashboard; the phone's job is tracked beside it.
    static MobileBackgroundPrintRecovery unregistered;
    return unregistered;
  }
  std::unique_ptr<BackgroundPrintRecoveryController> made = std::make_unique<MobileBackgroundPrintRecovery>();
  return static_cast<MobileBackgroundPrintRecovery &>(
      locator.put<BackgroundPrintRecoveryController>(std::move(made)));
}

bool MobileBackgroundPrintRecovery::isPrintJobRunning() const {
  return _job && (_job->printing() || _job->printStarting());
}

bool MobileBackgroundPrintRecovery::handleResume() {
  if (!isPrintJobRunning())
    return false;
  sdk_func::info(QStringLiteral("[PRINT] resume while printing: the job keeps its link"));
  return true;
}
