#pragma once

#include <QList>
#include <QString>

// The actions of the overlay toolbar on the phone canvas, in their order.
enum class MobileCanvasOverlayAction { undo, redo, multiSelect, position, layers, rotate, view, lock };

// "MobileCanvasOverlayAction.undo", ...
QString mobileCanvasOverlayActionText(MobileCanvasOverlayAction action);

// Which actions the toolbar shows inline and which go into its menu, for a width.
struct MobileCanvasOverlayToolbarLayout {
  QList<MobileCanvasOverlayAction> visibleActions;
  QList<MobileCanvasOverlayAction> overflowActions;
  double availableWidth = 0;
  double contentWidth = 0;
  double horizontalPadding = 8;

  // Bad inputs take the fallbacks: width 0, extent 44, padding 8, spacing 4.
  static MobileCanvasOverlayToolbarLayout resolve(double maxWidth, double buttonExtent,
                                                  double horizontalPadding, double spacing);
  // The row is wider than the room and scrolls.
  bool scrolls() const { return contentWidth > availableWidth; }
};
