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

}  // namespace mobile_canvas_content
