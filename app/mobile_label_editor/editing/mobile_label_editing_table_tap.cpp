/*
 * Turns a tap inside a table into the selection of the text bound to the tapped cell. The position
 * is resolved to a cell at the table's drawn pixel size, and each bound text is resolved to its
 * owner cell under the merges. The first match in shape order is selected; a tap on a cell without
 * a text leaves the selection as it is.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/rendering/mobile_sheet_widget.h"

#include <algorithm>
#include <cmath>

using Controller = MobileLabelContentEditorController;

void MobileLabelEditing::handleTableCellTap(int index, QPointF positionPx, double scale) {
  if (index < 0 || index >= int(_writableShapes().size()) || !(std::isfinite(scale) && scale > 0)) {
    return;
  }
  const MobileShapePtr table = _writableShapes()[std::size_t(index)];
  if (!table || table->type != MobileShapeType::sheet || table->locked || !table->sourceZnteUuid ||
      table->sourceZnteUuid->trimmed().isEmpty()) {
    return;
  }
  // Brought to the same pixels as positionPx: a 40 x 30 mm table at scale 8 is tested as 320 x
  // 240.
  const QSizeF size(table->width * scale, table->height * scale);
  const auto cell = mobile_sheet_widget::sheetCellAtPosition(
      table->tableCols, table->tableColumnFractions, table->tableMerges, positionPx, table->tableRowFractions,
      table->tableRows, size);
  if (!cell) {
    return;
  }
  for (const MobileShapePtr &text : _boundCellTextsToWrite(*table)) {
    // A text's own row and column may lie inside a merge, so its owner cell is compared rather
    // than the stored pair.
    const auto owner = mobile_sheet_widget::sheetOwnerCellOf(
        text->boundCellRow, text->boundCellCol, table->tableRows, table->tableCols, table->tableMerges);
    if (owner && *owner == *cell) {
      // The bound texts are a filtered list, so the position in the document has to be looked up
      // again by pointer.
      const auto it = std::find(_writableShapes().begin(), _writableShapes().end(), text);
      if (it != _writableShapes().end()) {
        selectShapeAndNavigate(int(it - _writableShapes().begin()));
      }
      return;
    }
  }
}
