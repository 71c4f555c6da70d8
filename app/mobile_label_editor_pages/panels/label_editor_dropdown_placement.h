#pragma once

#include <optional>

// Where an editor drop-down's list opens: below the field unless it does not fit there
// and there is more room above. All lengths in logical pixels of the screen.
namespace label_editor_dropdown_placement {

struct PlacementRequest {
  int itemCount = 0;
  double rowHeight = 0;
  bool hasDivider = false;
  double dividerHeight = 1;  // one scaled unit
  double maxHeight = 200;    // the cap, 200 scaled units unless the caller gives one
  double screenHeight = 0;
  double topInset = 0;
  double bottomInset = 0;
  double fieldTop = 0;
  double fieldHeight = 0;
};

struct Placement {
  bool upward = false;
  double height = 1;   // the list's height cap, at least 1
  double offsetY = 0;  // of the list's top from the field's top
};

Placement place(const PlacementRequest &input);

}  // namespace label_editor_dropdown_placement
