/*
 * Chooses between three fixed splits of the toolbar actions, taking the fullest one whose buttons
 * and gaps fit the width left inside the padding. The last split is taken without a width test, so
 * its content can exceed the available width and scrolls() then turns true.
 */
#include "mobile_label_editor/canvas/mobile_canvas_overlay_toolbar_layout.h"

#include <algorithm>
#include <cmath>

QString mobileCanvasOverlayActionText(MobileCanvasOverlayAction action) {
  // Indexed by the enum's value, so the names must keep the enum's order and a new action needs
  // its entry here.
  static const char *const names[] = {"undo",   "redo",   "multiSelect", "position",
                                      "layers", "rotate", "view",        "lock"};
  return QStringLiteral("MobileCanvasOverlayAction.") + QLatin1String(names[int(action)]);
}

MobileCanvasOverlayToolbarLayout MobileCanvasOverlayToolbarLayout::resolve(double maxWidth,
                                                                           double buttonExtent,
                                                                           double horizontalPadding,
                                                                           double spacing) {
  using A = MobileCanvasOverlayAction;
  const double width = std::isfinite(maxWidth) && maxWidth > 0 ? maxWidth : 0.0;
  const double extent = std::isfinite(buttonExtent) && buttonExtent >= 44 ? buttonExtent : 44.0;
  const double gap = std::isfinite(spacing) && spacing >= 0 ? spacing : 4.0;
  const double padding = std::isfinite(horizontalPadding) && horizontalPadding >= 0 ? horizontalPadding : 8.0;

  MobileCanvasOverlayToolbarLayout layout;
  layout.horizontalPadding = padding;
  layout.availableWidth = std::max(0.0, width - 2 * padding);
  // With extent 44 and spacing 4, 8 items need 380 and 7 need 332; padding 8 adds 16 to the width
  // each split asks for.
  const auto needs = [&](int items) { return items * extent + (items - 1) * gap; };
  if (needs(8) <= layout.availableWidth) {
    layout.visibleActions = {A::undo,   A::redo,   A::multiSelect, A::position,
                             A::layers, A::rotate, A::view,        A::lock};
    layout.contentWidth = needs(8);
  } else if (needs(7) <= layout.availableWidth) {
    layout.visibleActions = {A::undo, A::redo, A::multiSelect, A::position, A::layers, A::rotate};
    layout.overflowActions = {A::view, A::lock};
    // Six actions plus one slot for the menu button; the narrowest split likewise counts four plus
    // one.
    layout.contentWidth = needs(7);
  } else {
    layout.visibleActions = {A::undo, A::redo, A::multiSelect, A::rotate};
    layout.overflowActions = {A::position, A::layers, A::view, A::lock};
    layout.contentWidth = needs(5);
  }
  return layout;
}
