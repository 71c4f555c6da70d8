// The counts over the region lists that the failure texts and the toolbar read.
#include "visual_check/visual_check_controller.h"

// Filters selectableRects afresh on each call and returns copies in list order, so changing the
// result does not touch the controller's own list.
QList<SelectableRect> VisualCheckController::acceptedSelectableRects() const {
  QList<SelectableRect> accepted;
  for (const SelectableRect &rect : selectableRects)
    if (rect.isAccepted)
      accepted.append(rect);
  return accepted;
}

int VisualCheckController::acceptedSelectableRectCount() const {
  return int(acceptedSelectableRects().size());
}

// Cannot go below zero, because the accepted ones are counted from the same list: 5 rectangles
// with 2 accepted give 3.
int VisualCheckController::normalAdhesionRectCount() const {
  return int(selectableRects.size()) - acceptedSelectableRectCount();
}

// Each int is the position in userAdhesionRects, so the pairs go stale once that list is reordered
// or shortened.
QList<std::pair<int, SelectableRect>> VisualCheckController::activeUserAdhesionRectEntries() const {
  QList<std::pair<int, SelectableRect>> entries;
  for (int i = 0; i < userAdhesionRects.size(); ++i)
    entries.append({i, userAdhesionRects[i]});
  return entries;
}

QList<SelectableRect> VisualCheckController::activeUserAdhesionRects() const {
  return userAdhesionRects;
}

int VisualCheckController::activeUserAdhesionRectCount() const {
  return int(userAdhesionRects.size());
}

int VisualCheckController::acceptedRegionCount() const {
  return acceptedSelectableRectCount() + activeUserAdhesionRectCount();
}
