#pragma once

#include "label_editor/canvas/element_item.h"

#include <QRgb>

class RfidWidgetController;

namespace rfid_badge_colors {
inline constexpr QRgb idle = 0xFFA3A3A3;
inline constexpr QRgb active = 0xFFCCCCCC;  // hovered or highlighted
inline constexpr QRgb border = 0xFF2F7BFF;
}  // namespace rfid_badge_colors

// The RFID element on the canvas: a badge centred under the label, the icon and
// "RFID" (with the tag data when there is some) in one row. It follows the label,
// cannot be dragged, and draws nothing in a print preview or while hidden. A tap
// clears the selection and focuses the element.
class RfidWidget : public ElementItem {
  Q_OBJECT

 public:
  RfidWidget(RfidWidgetController *controller, bool inPreview);

  bool isHovered() const { return _hovered; }
  // "RFID", or "RFID " and the data with its template applied.
  QString badgeText() const;
  // The row (icon, gap, text) in canvas units; it may be wider than the element box.
  QRectF rowRect() const;
  QRgb badgeColour() const;

 protected:
  QRectF computeBounds() const override;
  void paintElement(QPainter *painter) override;
  // The highlight changed: the border comes or goes.
  void layoutHandles() override { update(); }
  void onTap(QPointF scenePos) override;
  void onPanStart(QPointF) override {}
  void onPanUpdate(QPointF) override {}
  void onPanEnd() override {}
  void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
  void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

 private:
  bool drawsNothing() const;
  void followLabel();

  RfidWidgetController *_controller;
  bool _hovered = false;
};
