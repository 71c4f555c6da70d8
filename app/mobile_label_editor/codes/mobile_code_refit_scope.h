#pragma once

#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <QScopeGuard>

namespace mobile_code_refit_scope {
// Code refits that follow the document rather than the user (a preview record, a print
// head) run as state being applied and leave the change flag as it was, also on a throw.
inline auto begin(MobileLabelContentEditorController &controller) {
  const bool wasApplying = controller.document().isApplyingState();
  const bool wasDirty = controller.document().hasUnsavedChanges();
  controller.document().setIsApplyingState(true);
  return qScopeGuard([&controller, wasApplying, wasDirty] {
    controller.document().setIsApplyingState(wasApplying);
    controller.document().setHasUnsavedChanges(wasDirty);
  });
}
}  // namespace mobile_code_refit_scope
