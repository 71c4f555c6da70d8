/*
 * Keeps text shapes that are bound to cells of a sheet shape seated at the centres of those cells.
 * A text belongs to a sheet when its trimmed boundTableId equals the sheet's trimmed
 * sourceZnteUuid, and one lookup serves both the const query and the sync. The sync reads the
 * sheet's current tracks, merges, size and rotation, so it has to run after those fields are
 * written.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/rendering/mobile_sheet_widget.h"

#include <cmath>
#include <numbers>

using Controller = MobileLabelContentEditorController;

namespace {
constexpr double kCellSeatEpsilonMm = 0.0005;
}  // namespace

MobileConstShapeList MobileLabelEditing::boundCellTextsOf(const MobileShape &shape) const {
  const MobileShapeList texts = _boundCellTextsToWrite(shape);
  return {texts.begin(), texts.end()};
}

MobileShapeList MobileLabelEditing::_boundCellTextsToWrite(const MobileShape &shape) const {
  MobileShapeList texts;
  if (shape.type != MobileShapeType::sheet || !shape.sourceZnteUuid) {
    return texts;
  }
  // A blank id would also match texts whose bound id is blank, so it yields no texts.
  const QString id = shape.sourceZnteUuid->trimmed();
  if (id.isEmpty()) {
    return texts;
  }
  for (const MobileShapePtr &other : _writableShapes()) {
    if (other && other->type == MobileShapeType::text && other->boundTableId &&
        other->boundTableId->trimmed() == id) {
      texts.push_back(other);
    }
  }
  return texts;
}

void MobileLabelEditing::syncBoundCellTexts(const MobileShape &table) {
  const MobileShapeList texts = _boundCellTextsToWrite(table);
  if (texts.empty()) {
    return;
  }
  // An edge not above 0, or NaN, counts as 1 mm for this layout; the table keeps its own value.
  const QSizeF size(table.width > 0 ? table.width : 1.0, table.height > 0 ? table.height : 1.0);
  const double r = table.rotation * std::numbers::pi / 180;
  const double c = std::isfinite(r) ? std::cos(r) : 1.0;
  const double s = std::isfinite(r) ? std::sin(r) : 0.0;
  for (const MobileShapePtr &text : texts) {
    const auto cell = mobile_sheet_widget::sheetCellRect(
        text->boundCellRow, text->boundCellCol, table.tableRows, table.tableCols, table.tableRowFractions,
        table.tableColumnFractions, table.tableMerges, size);
    if (!cell) {
      // Without a rectangle for its cell the text is unbound and stays where it is, so later calls
      // no longer find it.
      text->boundTableId.reset();
      continue;
    }
    // The cell centre relative to the table's centre, turned with the table.
    const double dx = cell->center().x() - size.width() / 2;
    const double dy = cell->center().y() - size.height() / 2;
    // Example: a 40 x 30 table at (50, 50), turned 90 degrees, with a cell centre at (5, 5) has dx
    // = -15 and dy = -10, which seats the text at (60, 35).
    const double x = table.x + dx * c - dy * s;
    const double y = table.y + dx * s + dy * c;
    // Rounding differences up to the epsilon do not rewrite a text that is already seated.
    if (std::abs(x - text->x) > kCellSeatEpsilonMm || std::abs(y - text->y) > kCellSeatEpsilonMm) {
      text->x = x;
      text->y = y;
    }
  }
  _editor.document().refreshShapes();
}
