/*
 * Forwards each hook to the controller, which is held by reference and must outlive the adapter;
 * the frame fetch awaits the controller's result and hands back only its fetched flag.
 */
#include "visual_check/visual_check_hooks_adapter.h"

#include "visual_check/visual_check_controller.h"

QCoro::Task<bool> VisualCheckHooksAdapter::fetchLatestInspectionFrameForAuto(bool runFlag, bool forceFetch) {
  const AutoInspectionFrameFetchResult result =
      co_await _controller.fetchLatestInspectionFrameForAuto(runFlag, forceFetch);
  co_return result.fetched;
}

void VisualCheckHooksAdapter::handleImageStorageRequest(bool isError) {
  _controller.handleImageStorageRequest(isError);
}

void VisualCheckHooksAdapter::setPostInfoErrorCodes(const QList<int> &errorIds) {
  _controller.setPostInfoErrorCodes(errorIds);
}
