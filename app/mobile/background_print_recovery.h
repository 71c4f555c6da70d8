#pragma once

// The phone's print job as the dashboard sees it: the dashboard finds it by this type
// in the service locator before it offers to reconnect after the application comes
// back. The print screen's module provides it.
class BackgroundPrintRecoveryController {
 public:
  virtual ~BackgroundPrintRecoveryController() = default;

  // Whether a print job is starting or running.
  virtual bool isPrintJobRunning() const = 0;
  // The job's answer to a resume: true when it has handled it (a running job keeps its
  // own link, so no reconnect dialog is shown).
  virtual bool handleResume() = 0;
};
