#pragma once

// The parts of the phone editor's controller for a view that follows one part and needs
// nothing else of the controller: it includes this header and that part's header, not
// the controller's, so an edit of the controller or of another part leaves it alone.

#include <QPointer>

class MobileLabelContentEditorController;
class MobileLabelDocument;
class MobileLabelEditing;
class MobileLabelCodesAndData;

namespace mobile_label_editor_parts {
// The part of a controller; none without one.
MobileLabelDocument *documentOf(MobileLabelContentEditorController *controller);
MobileLabelEditing *editingOf(MobileLabelContentEditorController *controller);
MobileLabelCodesAndData *codesOf(MobileLabelContentEditorController *controller);
// The same of a guarded controller: its pointer is read where the controller is complete.
MobileLabelDocument *documentOf(const QPointer<MobileLabelContentEditorController> &controller);
MobileLabelEditing *editingOf(const QPointer<MobileLabelContentEditorController> &controller);
MobileLabelCodesAndData *codesOf(const QPointer<MobileLabelContentEditorController> &controller);
// The same of the controller registered in the service locator for the open editor.
MobileLabelEditing *registeredEditing();
MobileLabelCodesAndData *registeredCodes();
}  // namespace mobile_label_editor_parts
