/*
 * Adds a table shape to the document and changes a table's track counts, track fractions, merges
 * and border width. Row and column counts share one helper that reaches its fields through
 * pointers to members. Each change pushes its undo state before the first write and refreshes the
 * shapes afterwards. Changes that can move cells also sync the bound cell texts, once the new
 * table fields are in place.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/table/mobile_table_track_size_policy.h"

#include <algorithm>
#include <cmath>

using Controller = MobileLabelContentEditorController;

namespace {
constexpr double kTableDefaultWidthMm = 40;
constexpr double kTableDefaultHeightMm = 30;
constexpr int kTableDefaultTracks = 3;

// An empty list passes, since all_of holds for no elements; the caller compares the sizes first.
bool allPositiveFinite(const std::vector<double> &values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v) && v > 0; });
}

// One dimension of a table, so that rows and columns share one count setter.
struct TableAxis {
  // Read as table->*count, so the same code works on either axis. This pointer also tells the two
  // axes apart.
  int MobileShape::*count;
  std::vector<double> MobileShape::*fractions;
};
constexpr TableAxis kTableColumns{&MobileShape::tableCols, &MobileShape::tableColumnFractions};
constexpr TableAxis kTableRows{&MobileShape::tableRows, &MobileShape::tableRowFractions};

}  // namespace

// Null unless the index is in range and the entry is a sheet, so the negative indices for no
// selection (-1) and the legacy text layer (-2) are covered too. The document's shape list owns
// the returned shape. A locked table is returned like any other.
MobileShape *MobileLabelEditing::_selectedTable() const {
  const int index = _selectedShapeIndex;
  if (index < 0 || index >= int(_writableShapes().size()) || !_writableShapes()[std::size_t(index)] ||
      _writableShapes()[std::size_t(index)]->type != MobileShapeType::sheet) {
    return nullptr;
  }
  return _writableShapes()[std::size_t(index)].get();
}

void MobileLabelEditing::addTableShape() {
  _editor.document().pushUndoState();
  const QSizeF size = fitDefaultComponentSize(kTableDefaultWidthMm, kTableDefaultHeightMm);
  const QPointF center = getNextInsertCenter(size.width(), size.height());
  MobileShapeFields fields;
  // A quarter of the shorter side, at most 1 mm: a 40 x 30 table gets min(7.5, 1) = 1, one only 2
  // mm high gets 0.5.
  fields.thickness = std::min(std::min(size.width(), size.height()) / 4, 1.0);
  fields.tableRows = kTableDefaultTracks;
  fields.tableCols = kTableDefaultTracks;
  fields.tableRowFractions = uniformMobileTableFractions(kTableDefaultTracks);
  fields.tableColumnFractions = uniformMobileTableFractions(kTableDefaultTracks);
  // Inserting at index 0 moves the other shapes up by one. That is why the text layer index grows
  // by one below and why index 0 is the one selected at the end.
  _editor.document().insertShapes(
      0, {std::make_shared<MobileShape>(MobileShapeType::sheet, center.x(), center.y(), size.width(),
                                        size.height(), std::move(fields))});
  // The legacy text layer keeps its place above the same shapes.
  _editor.document().setTextLayerIndex(
      std::clamp(_editor.document().textLayer().textLayerIndex + 1, 0, int(_writableShapes().size())));
  _editor.document().refreshShapes();
  selectNewShapeForEditing(0);
}

namespace {
// Works out the new fractions and merges first, then pushes the undo state and writes count,
// fractions and merges together, so the sync and the refresh never see a count that disagrees with
// its fractions. No table, or a count that stays the same, returns unchanged() and leaves the undo
// history alone.
std::shared_ptr<const MobileTableStructureUpdateResult> updateTableTrackCount(Controller &controller,
                                                                              MobileShape *table,
                                                                              const TableAxis &axis,
                                                                              int count) {
  if (!table) {
    return MobileTableStructureUpdateResult::unchanged();
  }
  // A request beyond the limits is pulled to the nearest one. On a table already at that limit it
  // therefore counts as unchanged.
  const int next = std::clamp(count, kMobileTableMinTracks, kMobileTableMaxTracks);
  const int current = table->*axis.count;
  if (next == current) {
    return MobileTableStructureUpdateResult::unchanged();
  }
  std::vector<double> fractions = resizeMobileTableTrackCount(table->*axis.fractions, next, current);
  const bool columns = axis.count == kTableColumns.count;
  // The merges are held against the grid as it will be: with 3 rows, going from 3 to 4 columns
  // passes 4 columns and 3 rows.
  auto retained = retainMobileTableMerges(columns ? next : table->tableCols, table->tableMerges,
                                          columns ? table->tableRows : next);
  controller.document().pushUndoState();
  table->*axis.count = next;
  table->*axis.fractions = std::move(fractions);
  table->tableMerges = std::move(retained.merges);
  // Reads the counts, fractions and merges just written. A text for which no cell rectangle is
  // found any more loses its binding here.
  controller.editing().syncBoundCellTexts(*table);
  controller.document().refreshShapes();
  return std::make_shared<const MobileTableStructureUpdateResult>();
}
}  // namespace

std::shared_ptr<const MobileTableStructureUpdateResult> MobileLabelEditing::updateSelectedTableCols(
    int count) {
  return updateTableTrackCount(_editor, _selectedTable(), kTableColumns, count);
}

std::shared_ptr<const MobileTableStructureUpdateResult> MobileLabelEditing::updateSelectedTableRows(
    int count) {
  return updateTableTrackCount(_editor, _selectedTable(), kTableRows, count);
}

bool MobileLabelEditing::applyTableTrackFractions(const std::vector<double> &columnFractions,
                                                  const std::vector<double> &rowFractions,
                                                  const MobileConstShapePtr &shape) {
  // Only the same object, still in the document.
  const auto held = std::find(_writableShapes().begin(), _writableShapes().end(), shape);
  // A null shape can equal a null entry of the list, so it is refused by its own test before held
  // is dereferenced.
  if (!shape || held == _writableShapes().end() || shape->type != MobileShapeType::sheet || shape->locked) {
    return false;
  }
  const MobileShapePtr &table = *held;
  // One finite fraction above 0 is needed per track. If either axis fails, neither is written: 2
  // row fractions for a 3-row table also discard the column fractions.
  if (int(rowFractions.size()) != table->tableRows || int(columnFractions.size()) != table->tableCols ||
      !allPositiveFinite(rowFractions) || !allPositiveFinite(columnFractions)) {
    return false;
  }
  std::vector<double> rows = normalizeMobileTableFractions(rowFractions, table->tableRows);
  std::vector<double> cols = normalizeMobileTableFractions(columnFractions, table->tableCols);
  // Compared after normalizing, so that both sides are on the same scale. The call is dropped only
  // when both axes are almost equal; one changed axis is enough to go on.
  if (mobileTableFractionsAlmostEqual(rows, table->tableRowFractions) &&
      mobileTableFractionsAlmostEqual(cols, table->tableColumnFractions)) {
    return false;
  }
  _editor.document().pushUndoState();
  table->tableRowFractions = std::move(rows);
  table->tableColumnFractions = std::move(cols);
  syncBoundCellTexts(*table);
  _editor.document().refreshShapes();
  return true;
}

// Takes the merges as given and does not compare them with the old ones, so a call with the same
// merges pushes an undo state as well.
void MobileLabelEditing::applySelectedTableMerges(const std::vector<std::vector<int>> &merges) {
  MobileShape *table = _selectedTable();
  if (!table) {
    return;
  }
  _editor.document().pushUndoState();
  table->tableMerges = merges;
  syncBoundCellTexts(*table);
  _editor.document().refreshShapes();
}

// The border does not enter the cell layout used for bound texts, so they need no sync here.
void MobileLabelEditing::updateSelectedTableBorder(double widthMm) {
  MobileShape *table = _selectedTable();
  if (!table) {
    return;
  }
  _editor.document().pushUndoState();
  table->thickness = widthMm >= 0 ? widthMm : 0.0;  // negative or NaN: no border
  _editor.document().refreshShapes();
}
