#pragma once

#include "transport/visual_check_hooks.h"

class VisualCheckController;

// What the printer's status dispatch asks of the visual check, answered by the
// controller: registered beside it at start-up.
class VisualCheckHooksAdapter : public VisualCheckHooks {
 public:
  explicit VisualCheckHooksAdapter(VisualCheckController &controller) : _controller(controller) {}

  // runFlag: the printer reported the label as failed. True when the data was fetched.
  QCoro::Task<bool> fetchLatestInspectionFrameForAuto(bool runFlag, bool forceFetch) override;
  void handleImageStorageRequest(bool isError) override;
  void setPostInfoErrorCodes(const QList<int> &errorIds) override;

 private:
  VisualCheckController &_controller;
};
