#pragma once

#include <QPointF>

class MobileLabelContentEditorController;
class QPainter;

// The label's content on the phone canvas, in label pixels (scale pixels per mm, the
// label's top-left at 0, 0, unturned): every visible shape in layer order as its turned
// box with a mark of its kind, texts as plain text, pictures from their display bytes,
// the legacy text layer at its layer index, and a red mark on what lies off the label.
namespace mobile_canvas_content {

void paint(QPainter &painter, MobileLabelContentEditorController &controller, double scale);

// What a tap at a label point (mm) meets, topmost first: a shape index, -2 for the
// legacy text layer, -1 for nothing. Hidden shapes are not hit.
int hitTest(const MobileLabelContentEditorController &controller, QPointF pointMm);

// A tap on the card: selects what it meets and opens its panel, or in multi-select
// mode adds or removes the shape. False when it met nothing.
bool tap(MobileLabelContentEditorController &controller, QPointF pointMm);

}  // namespace mobile_canvas_content
