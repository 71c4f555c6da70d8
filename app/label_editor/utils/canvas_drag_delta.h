#pragma once

#include <QPointF>

// Pointer movements on the screen turned into movements on the canvas.
namespace canvas_drag_delta {

// A movement of delta screen pixels as canvas units along the canvas's own axes: turned
// back by the canvas rotation (degrees), then divided by the zoom.
QPointF canvasDragDelta(QPointF delta, int canvasRotation, double zoom);

}  // namespace canvas_drag_delta
