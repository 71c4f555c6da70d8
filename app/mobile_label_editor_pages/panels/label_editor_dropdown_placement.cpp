/*
 * Decides on which side of its field a drop-down list opens and how tall it may be, by plain
 * arithmetic on the request.
 */
#include "mobile_label_editor_pages/panels/label_editor_dropdown_placement.h"

#include <algorithm>

namespace label_editor_dropdown_placement {

namespace {
constexpr double kListGap = 5;
}

Placement place(const PlacementRequest &input) {
  const double content =
      std::max(0, input.itemCount) * input.rowHeight + (input.hasDivider ? input.dividerHeight : 0);
  const double wanted = std::min(content, input.maxHeight);
  // With a field 42 high at 600 on a screen of 800 without insets, 153 is left below and 595
  // above, so a list wanting 200 opens upward at offset -205.
  const double below =
      input.screenHeight - input.bottomInset - (input.fieldTop + input.fieldHeight) - kListGap;
  const double above = input.fieldTop - input.topInset - kListGap;
  Placement placement;
  placement.upward = wanted > below && above > below;
  const double available = std::max(0.0, placement.upward ? above : below);
  placement.height = std::max(1.0, std::min(wanted, available));
  placement.offsetY = placement.upward ? -(placement.height + kListGap) : input.fieldHeight + kListGap;
  return placement;
}

}  // namespace label_editor_dropdown_placement
