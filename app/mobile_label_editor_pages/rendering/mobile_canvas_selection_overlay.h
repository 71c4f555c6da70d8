#pragma once

#include <QPointF>

class MobileLabelContentEditorController;
class QPainter;

// The selection frames around the label card: the selected shape or legacy text layer
// with its corner handles, and every shape of a multi-selection. Painted in label
// pixels with the label's top-left at offset.
namespace mobile_canvas_selection_overlay {
void paint(QPainter &painter, const MobileLabelContentEditorController &controller, double scale,
           QPointF offset);
}
