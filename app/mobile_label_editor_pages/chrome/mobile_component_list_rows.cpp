/*
 * Turns the document's shapes into list rows, topmost first, and turns a moved row back into a new
 * shape order. build and reorderLayers start from the same bottom-first list, in which a null
 * stands for the legacy text layer, so a row position means the same to both. Naming, filtering
 * and icons need only the ComponentItem values, not the controller. An item's index is its place
 * in the document, while its position is its place in the list at hand.
 */
#include "mobile_label_editor_pages/chrome/mobile_component_list_rows.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/canvas/mobile_small_label_layout_policy.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <algorithm>
#include <map>

namespace component_list_rows {

namespace {

// The shapes bottom first with a null for the legacy text layer at its place.
MobileConstShapeList bottomFirstWithTextLayer(const MobileLabelContentEditorController &controller,
                                              int *layerAt) {
  // A copy, so the null put in below never reaches the document's own list.
  MobileConstShapeList order = controller.document().shapes();
  *layerAt = -1;
  // Without a text widget or any text content there is no layer row, and layerAt stays -1. The
  // stored index counts the shapes beneath the layer and is clamped to the list: with three
  // shapes, an index of 5 becomes 3, above them all.
  if (controller.document().hasTextWidget() || !controller.document().textContent().isEmpty()) {
    *layerAt = std::clamp(controller.document().textLayerIndex(), 0, int(order.size()));
    order.insert(order.begin() + *layerAt, nullptr);
  }
  return order;
}

struct BarcodeName {
  const char *pattern;
  const char *name;
};
// Tested in this order; the first contained in the upper-cased type wins.
constexpr BarcodeName kBarcodeNames[] = {
    {"CODE128", "Code 128"}, {"CODE39", "Code 39"},  {"CODE93", "Code 93"}, {"INTERLEAVED", "ITF"},
    {"ITF", "ITF"},          {"EAN8", "EAN8"},       {"EAN13", "EAN13"},    {"UPCA", "UPCA"},
    {"UPCE", "UPCE"},        {"CODEBAR", "Codabar"},
};

// The fallback name for a component without one of its own. The text layer must be dealt with
// before the switch, because its type is empty and may not be dereferenced.
QString componentKindName(const ComponentItem &item) {
  const QString suffix = i18n::tr(QStringLiteral("mobileLabelEditorCodeSuffix"));
  if (item.isTextLayer()) {
    return i18n::tr(QStringLiteral("text"));
  }
  switch (*item.type) {
    case MobileShapeType::text:
      return i18n::tr(QStringLiteral("text"));
    case MobileShapeType::line:
      return i18n::tr(QStringLiteral("line"));
    case MobileShapeType::rect:
      return i18n::tr(QStringLiteral("rectangle"));
    case MobileShapeType::barcode: {
      // Upper-casing lets the patterns match in any case: "Code128B" becomes "CODE128B", contains
      // "CODE128" and gives "Code 128" plus the suffix. An empty type or one that no pattern fits
      // falls through to the general word for a barcode.
      const QString type = item.barcodeType.value_or(QString()).toUpper();
      if (!type.isEmpty()) {
        for (const BarcodeName &entry : kBarcodeNames) {
          if (type.contains(QLatin1String(entry.pattern))) {
            return QString::fromLatin1(entry.name) + suffix;
          }
        }
      }
      return i18n::tr(QStringLiteral("barcode"));
    }
    case MobileShapeType::qrCode:
      return i18n::tr(QStringLiteral("qrCode"));
    case MobileShapeType::dataMatrix:
      return i18n::tr(QStringLiteral("dataMatrix"));
    case MobileShapeType::pdf417:
      return QStringLiteral("PDF417") + suffix;
    case MobileShapeType::hanxinCode:
      return QStringLiteral("Hanxin") + suffix;
    case MobileShapeType::image:
      return i18n::tr(QStringLiteral("mobileLabelEditorToolImage"));
    case MobileShapeType::sheet:
      return i18n::tr(QStringLiteral("table"));
  }
  return i18n::tr(QStringLiteral("text"));
}

}  // namespace

// Counts the shapes of each type first, since a row needs the total before the walk has met them
// all. The second walk runs bottom up and numbers them. Text, barcode, text from the bottom get
// ordinals 1, 1, 2, with typeCount 2 on both texts, and come back as text 2, barcode, text 1.
std::vector<ComponentItem> build(const MobileLabelContentEditorController &controller) {
  int layerAt = -1;
  const MobileConstShapeList order = bottomFirstWithTextLayer(controller, &layerAt);
  std::map<MobileShapeType, int> counts;
  for (const MobileConstShapePtr &shape : controller.document().shapes()) {
    if (shape) {
      ++counts[shape->type];
    }
  }
  std::map<MobileShapeType, int> seen;
  std::vector<ComponentItem> rows;
  rows.reserve(order.size());
  int shapeIndex = 0;
  for (int position = 0; position < int(order.size()); ++position) {
    ComponentItem item;
    // The layer's row keeps the defaults, no type and index -2. shapeIndex is not advanced for it,
    // so the shapes above the layer keep their document indices.
    if (position == layerAt) {
      item.isOutOfBounds = controller.editing().isLegacyTextOutOfLabelBounds();
      rows.push_back(item);
      continue;
    }
    const MobileConstShapePtr &shape = order[std::size_t(position)];
    // Taken before the null check: an empty entry gets no row but still uses up its index, which
    // keeps later rows matched to the document.
    item.index = shapeIndex++;
    if (!shape) {
      continue;
    }
    item.type = shape->type;
    if (shape->type == MobileShapeType::barcode) {
      item.barcodeType = shape->barcodeType;
    }
    item.ordinal = ++seen[shape->type];
    item.typeCount = counts[shape->type];
    item.name = shape->znteName;
    item.isVisible = shape->isVisible;
    item.isLocked = shape->locked;
    item.isDynamic = !shape->dataLinkers.empty() || shape->isSerial;
    // A hidden shape is never reported as out of bounds, wherever it lies.
    item.isOutOfBounds =
        shape->isVisible && MobileSmallLabelLayoutPolicy::isOutOfLabelBounds(
                                shape->x, shape->y, shape->width, shape->height, shape->rotation,
                                controller.document().labelWidth(), controller.document().labelHeight());
    rows.push_back(item);
  }
  std::reverse(rows.begin(), rows.end());
  return rows;
}

// A name made only of spaces counts as none. Named shapes are still numbered with their type: if
// the lower of two barcodes has a name, the unnamed upper one shows number 2.
QString componentName(const ComponentItem &item) {
  if (item.name) {
    const QString trimmed = item.name->trimmed();
    if (!trimmed.isEmpty()) {
      return trimmed;
    }
  }
  const QString kind = componentKindName(item);
  return item.typeCount >= 2 ? kind + QLatin1Char(' ') + QString::number(item.ordinal) : kind;
}

// The query must already be lower case, as only the item's side is lowered here. Filters narrow
// each other: with hidden and locked both set, a row must be hidden and locked to stay.
bool passes(const ComponentItem &item, const ComponentFilters &filters) {
  if (!filters.query.isEmpty()) {
    const bool byName = componentName(item).toLower().contains(filters.query);
    // The raw type is searched besides the shown name, so "code128" finds a barcode of type
    // CODE128 whose name reads "Code 128".
    const bool byType = item.barcodeType && item.barcodeType->toLower().contains(filters.query);
    if (!byName && !byType) {
      return false;
    }
  }
  return (!filters.outOfBounds || item.isOutOfBounds) && (!filters.hidden || !item.isVisible) &&
         (!filters.locked || item.isLocked) && (!filters.dynamic || item.isDynamic);
}

std::vector<ComponentItem> filtered(const std::vector<ComponentItem> &rows, const ComponentFilters &filters) {
  std::vector<ComponentItem> kept;
  kept.reserve(rows.size());
  for (const ComponentItem &item : rows) {
    if (passes(item, filters)) {
      kept.push_back(item);
    }
  }
  return kept;
}

// Passing -2 finds the text layer's row. The result counts within the rows given, so for a
// filtered list it is the place in that list.
int selectedPosition(const std::vector<ComponentItem> &rows, int selectedShapeIndex) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].index == selectedShapeIndex) {
      return int(i);
    }
  }
  return -1;
}

QString layerPositionText(int position, int rowCount) {
  const QString shown = position < 0 ? QString(QChar(0x2014)) : QString::number(position + 1);
  return shown + QStringLiteral(" / ") + QString::number(rowCount);
}

QString iconPath(const ComponentItem &item) {
  if (item.isTextLayer()) {
    return QStringLiteral(":/assets/label_editor/text_widget.svg");
  }
  switch (*item.type) {
    case MobileShapeType::text:
      return QStringLiteral(":/assets/label_editor/text_widget.svg");
    case MobileShapeType::line:
    case MobileShapeType::rect:
      return QStringLiteral(":/assets/label_editor/unfilled_box.svg");
    case MobileShapeType::barcode:
      return QStringLiteral(":/assets/label_editor/barcode_widget.svg");
    case MobileShapeType::qrCode:
    case MobileShapeType::dataMatrix:
    case MobileShapeType::pdf417:
    case MobileShapeType::hanxinCode:
      return QStringLiteral(":/assets/label_editor/qrcode_widget.svg");
    case MobileShapeType::image:
    case MobileShapeType::sheet:
      return {};
  }
  return {};
}

// Works on a top-first copy, then writes order, selections and layer index back. With rows A B C
// D, moving 0 to 3 first lowers the target to 2; taking A out leaves B C D, and putting it in at 2
// gives B C A D, so A lands just above D.
void reorderLayers(MobileLabelContentEditorController &controller, bool filtering, int oldPosition,
                   int newPosition) {
  // Positions in a filtered list do not match the full list used below, so the wrong component
  // would move.
  if (filtering) {
    return;
  }
  int layerAt = -1;
  MobileConstShapeList topFirst = bottomFirstWithTextLayer(controller, &layerAt);
  std::reverse(topFirst.begin(), topFirst.end());
  const int count = int(topFirst.size());
  if (oldPosition < 0 || oldPosition >= count) {
    return;
  }
  if (oldPosition < newPosition) {
    --newPosition;
  }
  if (newPosition < 0 || newPosition > count) {
    return;
  }
  // Once the row is taken out, count - 1 is the end of the list and the highest place an insert
  // may use.
  newPosition = std::min(newPosition, count - 1);
  const MobileConstShapeList &shapes = controller.document().shapes();
  // Selections are held as shapes while the order changes, because their indices go stale. They
  // are read before setShapeOrder, while index and list still agree.
  MobileConstShapePtr selected;
  const int selectedIndex = controller.editing().selectedShapeIndex();
  if (selectedIndex >= 0 && selectedIndex < int(shapes.size())) {
    selected = shapes[std::size_t(selectedIndex)];
  }
  MobileConstShapeList multiSelected;
  for (const int index : controller.editing().multiSelectedIndices()) {
    if (index >= 0 && index < int(shapes.size())) {
      multiSelected.push_back(shapes[std::size_t(index)]);
    }
  }
  const MobileConstShapePtr moved = topFirst[std::size_t(oldPosition)];
  topFirst.erase(topFirst.begin() + oldPosition);
  topFirst.insert(topFirst.begin() + newPosition, moved);
  std::reverse(topFirst.begin(), topFirst.end());
  MobileConstShapeList newOrder;
  newOrder.reserve(shapes.size());
  int newLayerAt = -1;
  // Back in bottom-first order, the shapes gathered before the null are those under the layer.
  // With two shapes and the layer moved to the top row, the null comes last and newLayerAt is 2.
  for (const MobileConstShapePtr &entry : topFirst) {
    if (entry) {
      newOrder.push_back(entry);
    } else if (layerAt >= 0 && newLayerAt < 0) {
      newLayerAt = int(newOrder.size());  // the shapes below the layer
    }
  }
  // Stored before the first change, so undo returns to the old order, and after the early returns,
  // so a refused move leaves no undo step.
  controller.document().pushUndoState();
  controller.document().setShapeOrder(newOrder);
  const auto indexOf = [&newOrder](const MobileConstShapePtr &shape) {
    const auto found = std::find(newOrder.begin(), newOrder.end(), shape);
    return found == newOrder.end() ? -1 : int(found - newOrder.begin());
  };
  if (!multiSelected.empty()) {
    MobileIndexSet indices;
    for (const MobileConstShapePtr &shape : multiSelected) {
      if (const int at = indexOf(shape); at >= 0) {
        indices.insert(at);
      }
    }
    controller.editing().setMultiSelectedIndices(indices);
  }
  if (layerAt >= 0) {
    controller.document().setTextLayerIndex(std::clamp(newLayerAt, 0, int(newOrder.size())));
  }
  // -2 stands for the text layer, whose index does not depend on the shape order, so that
  // selection is left as it is.
  if (controller.editing().selectedShapeIndex() != -2 && selected) {
    if (const int at = indexOf(selected); at >= 0) {
      controller.editing().setSelectedShapeIndex(at);
    }
  }
}

}  // namespace component_list_rows
