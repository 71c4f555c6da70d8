#pragma once

// The screens the editor's app bar opens over the editing screen, each as a route of
// the phone shell the bar is in (nothing opens outside one).

#include "core/json_fwd.h"

#include <qcoro/qcorotask.h>

#include <memory>

class MobileLabelContentEditorController;
class QWidget;

namespace mobile_editor_routes {

inline constexpr const char *kPrintPreviewRoute = "/labelEditorPrintPreview";
inline constexpr const char *kLabelSetupRoute = "/labelEditorLabelSetup";
inline constexpr const char *kUserManualRoute = "/labelEditorUserManual";

// The print preview for the document; ends when the preview has closed (at once when
// it could not open). Throws what opening throws.
QCoro::Task<> openPrintPreview(QWidget *from, MobileLabelContentEditorController &document);
// The label setup screen in its return mode: the edited label-spec snapshot, none when
// its changes were thrown away or it could not open.
QCoro::Task<std::shared_ptr<const nlohmann::ordered_json>> openLabelSetupForSpec(QWidget *from);
// The user manual; nobody waits for it.
void openUserManual(QWidget *from);

}  // namespace mobile_editor_routes
