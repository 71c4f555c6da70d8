/*
 * Builds the document without a QObject parent, around an editor that must outlive it.
 */
#include "mobile_label_editor/document/mobile_label_document.h"

#include "mobile_label_editor/mobile_label_content_editor_controller.h"

MobileLabelDocument::MobileLabelDocument(MobileLabelContentEditorController &editor)
    : QObject(nullptr), _editor(editor) {}
