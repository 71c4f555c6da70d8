/*
 * Binds the codes part to its editor and looks up the document's writable shapes on demand.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"

#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

MobileLabelCodesAndData::MobileLabelCodesAndData(MobileLabelContentEditorController &editor)
    : QObject(nullptr), _editor(editor) {}

// Keeps the list's address, so later _writableShapes calls skip this lookup.
const MobileShapeList &MobileLabelCodesAndData::_findWritableShapes() const {
  _writableShapeList = &_editor.document().writableShapes({});
  return *_writableShapeList;
}
