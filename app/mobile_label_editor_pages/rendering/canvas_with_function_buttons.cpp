#include "mobile_label_editor_pages/rendering/canvas_with_function_buttons.h"

CanvasWithFunctionButtons::CanvasWithFunctionButtons(MobileLabelContentEditorController &controller,
                                                     QWidget *parent)
    : QWidget(parent), _controller(&controller) {
  setObjectName(QStringLiteral("canvasWithFunctionButtons"));
  // Empty: taps reach the canvas below.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CanvasWithFunctionButtons::place(double, int, QSizeF areaSize, const QRectF &safeRect, QPointF) {
  _safeRect = safeRect;
  setGeometry(0, 0, qRound(areaSize.width()), qRound(areaSize.height()));
}
