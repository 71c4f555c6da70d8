#pragma once

#include <qcoro/qcorotask.h>
#include <QList>

// What the status dispatch needs of the visual-check controller. The visual-check
// module implements it and registers the implementation in the service locator at
// start-up; until then every call from the status port fails with a log line.
class VisualCheckHooks {
 public:
  virtual ~VisualCheckHooks() = default;

  // Starts (or joins) a fetch of the latest inspection frame when the automatic fetch
  // is allowed; runFlag true runs it even when the controller's own auto-fetch flag
  // would skip it; without forceFetch a fetch within 300 ms of the previous one is
  // not started again.
  virtual QCoro::Task<bool> fetchLatestInspectionFrameForAuto(bool runFlag, bool forceFetch) = 0;
  // Records the verify result and queues an image-storage request.
  virtual void handleImageStorageRequest(bool isError) = 0;
  // Replaces the controller's list of post-info error codes.
  virtual void setPostInfoErrorCodes(const QList<int> &errorIds) = 0;
};
