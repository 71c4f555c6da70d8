/*
 * Binds the editing part to its editor and fetches the document's shape list on first use, so
 * construction itself never touches the document.
 */
#include "mobile_label_editor/editing/mobile_label_editing.h"

#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

MobileLabelEditing::MobileLabelEditing(MobileLabelContentEditorController &editor)
    : QObject(nullptr), _editor(editor) {}

const MobileShapeList &MobileLabelEditing::_findWritableShapes() const {
  _writableShapeList = &_editor.document().writableShapes({});
  return *_writableShapeList;
}
