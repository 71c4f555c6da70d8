#pragma once

#include "mobile_label_editor/mobile_shape_type.h"

#include <QString>

#include <optional>
#include <vector>

class MobileLabelContentEditorController;

// One row of the component list: a shape of the document, or the legacy text layer
// (index -2). Rows are made afresh from the controller and never stored.
struct ComponentItem {
  std::optional<MobileShapeType> type;  // none: the legacy text layer
  int index = -2;
  std::optional<QString> barcodeType;  // barcodes only
  int ordinal = 1;                     // among the shapes of its kind, from the bottom
  int typeCount = 1;
  std::optional<QString> name;
  bool isVisible = true;
  bool isOutOfBounds = false;
  bool isLocked = false;
  bool isDynamic = false;

  bool isTextLayer() const { return !type.has_value(); }
  bool operator==(const ComponentItem &) const = default;
};

// The list's search text (trimmed, lower case) and its four filters, set ones AND-ed.
struct ComponentFilters {
  QString query;
  bool outOfBounds = false;
  bool hidden = false;
  bool locked = false;
  bool dynamic = false;

  bool isFiltering() const { return !query.isEmpty() || outOfBounds || hidden || locked || dynamic; }
};

namespace component_list_rows {

// Every component, topmost first, the legacy text layer at its place.
std::vector<ComponentItem> build(const MobileLabelContentEditorController &controller);
// The trimmed name, or the kind's name with its number when there are several.
QString componentName(const ComponentItem &item);
bool passes(const ComponentItem &item, const ComponentFilters &filters);
std::vector<ComponentItem> filtered(const std::vector<ComponentItem> &rows, const ComponentFilters &filters);
// The position of the selected component's row, -1 when it is not shown.
int selectedPosition(const std::vector<ComponentItem> &rows, int selectedShapeIndex);
// "3 / 7", or "— / 7" when the selection is not shown.
QString layerPositionText(int position, int rowCount);
// The kind's icon resource, empty for the kinds drawn in place (image, table, other).
QString iconPath(const ComponentItem &item);
// Moves the row at oldPosition to newPosition (counted before the row is taken out) in
// one undo step; nothing while filtering or for a position outside the list. The
// selection and the multi-selection stay on their shapes, the legacy layer's index
// follows its row.
void reorderLayers(MobileLabelContentEditorController &controller, bool filtering, int oldPosition,
                   int newPosition);

}  // namespace component_list_rows
