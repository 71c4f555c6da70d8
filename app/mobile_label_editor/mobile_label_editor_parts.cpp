/*
 * Gives views non-owning pointers to the controller's document, editing and codes parts. Every
 * form, from a guarded pointer or from the service locator, ends in the raw-pointer overloads,
 * where a null controller yields a null part, so callers have to test the result.
 */
#include "mobile_label_editor/mobile_label_editor_parts.h"

#include "core/service_locator.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

namespace mobile_label_editor_parts {

MobileLabelDocument *documentOf(MobileLabelContentEditorController *controller) {
  return controller ? &controller->document() : nullptr;
}

MobileLabelEditing *editingOf(MobileLabelContentEditorController *controller) {
  return controller ? &controller->editing() : nullptr;
}

MobileLabelCodesAndData *codesOf(MobileLabelContentEditorController *controller) {
  return controller ? &controller->codes() : nullptr;
}

// QPointer reads as null once its object is destroyed, so a controller that has gone gives no
// part.
MobileLabelDocument *documentOf(const QPointer<MobileLabelContentEditorController> &controller) {
  return documentOf(controller.data());
}

MobileLabelEditing *editingOf(const QPointer<MobileLabelContentEditorController> &controller) {
  return editingOf(controller.data());
}

MobileLabelCodesAndData *codesOf(const QPointer<MobileLabelContentEditorController> &controller) {
  return codesOf(controller.data());
}

// The controller is looked up on each call and not kept here, so the answer follows the current
// registration.
MobileLabelEditing *registeredEditing() {
  return editingOf(core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>());
}

MobileLabelCodesAndData *registeredCodes() {
  return codesOf(core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>());
}

}  // namespace mobile_label_editor_parts
