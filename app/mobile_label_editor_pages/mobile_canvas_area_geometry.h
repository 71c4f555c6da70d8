#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class MobileLabelContentEditorController;

namespace ui_widgets {
class DesignUnits;
}

// The places of the editing screen's canvas area for one build: its height, the base
// scale that fits the label, the card's origin, the viewport and the rulers.
struct MobileCanvasAreaGeometry {
  double screenWidth = 0;
  double fitWidth = 0;
  double margin = 0;
  double toolbarReserve = 0;
  double topRulerHeight = 0;
  double leftRulerWidth = 0;
  double areaHeight = 0;
  double baseScale = 1;
  double scale = 1;  // pixels per millimetre on screen
  int quarterTurns = 0;
  QSizeF cardSize;                    // unturned, at scale
  QSizeF orientedCardSize;            // as shown
  QSizeF baseSize;                    // oriented, at the base scale: used for placement
  std::optional<QRectF> selectionMm;  // the ruler highlights, clamped into the label
  double bandTop = 0;
  double toolbarTop = 0;
  double centring = 0;
  QPointF labelOrigin;
  QPointF viewOffset;
  QRectF viewport;
  QRectF safeRect;

  // The shown card's top-left corner in the canvas area.
  QPointF cardTopLeft() const { return labelOrigin + viewOffset; }

  static MobileCanvasAreaGeometry compute(const ui_widgets::DesignUnits &units, double screenWidth,
                                          double availableHeight,
                                          const MobileLabelContentEditorController &controller);
  // The selection's box on the label for the ruler highlights, clamped into it.
  static std::optional<QRectF> selectionBoundsMm(const MobileLabelContentEditorController &controller);
};
