/*
 * Paints a 2D code's symbol, or a note or an error mark in its place, and puts that painting into
 * a resizable frame on the canvas. paintEncoded chooses between the three; paintVector works out
 * the symbol's size in modules and asks symbolPx how much of the box it may cover. build wraps a
 * painting callback in a turned body node and hands it to MobileResizableWidget, which adds the
 * handles and the drag handling. The painters work in px from the box's top-left corner.
 */
#include "mobile_label_editor_pages/rendering/mobile_matrix_code_view.h"

#include "i18n/app_localization.h"
#include "label_editor/elements/support/code_painter.h"
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"
#include "mobile_label_editor_pages/rendering/mobile_resizable_widget.h"
#include "zint/zint_api.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

// The comparison with 1 also catches NaN and negative sides, and isfinite catches infinity. A box
// 0.2 mm wide at scale 4 would be 0.8 px and becomes 1.
QSizeF MobileMatrixCodeInputs::boxPx() const {
  const double w = widthMm * scale, h = heightMm * scale;
  return {std::isfinite(w) && w > 1 ? w : 1.0, std::isfinite(h) && h > 1 ? h : 1.0};
}

// Example: 21 modules with a dot of 0.125 mm measure 2.625 mm at one dot a module. A 10 mm box
// holds that three times over, so the symbol is 7.875 mm wide, or 63 px at scale 8.
QSizeF MobileMatrixCodeInputs::symbolPx(QSizeF modules) const {
  const QSizeF box = boxPx();
  if (!(printDotMm > 0) || modules.isEmpty())
    return box;
  // The print's own rule: the largest whole module that fits the box, at least one.
  const QSizeF unitMm = modules * printDotMm;
  // With the floor of one, a symbol too big for the box keeps one dot a module and reaches past
  // the box.
  const int module = std::max(1, Barcode2DController::moduleSizeToFit(QSizeF(widthMm, heightMm), unitMm));
  return unitMm * module * scale;
}

namespace mobile_matrix_code_view {

QString joinKey(const QStringList &values) {
  return values.join(QLatin1Char('|'));
}

QString keyPart(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

// An absent value gets its own word, so its key differs from that of 0.
QString keyPart(const std::optional<int> &value) {
  return value ? QString::number(*value) : QStringLiteral("null");
}

// Font and pen stay changed afterwards; the body painter in build saves and restores around its
// content.
void paintNoData(QPainter &p, QSizeF box, bool white) {
  if (white) {
    p.fillRect(QRectF(QPointF(0, 0), box), Qt::white);
  }
  QFont font;
  font.setFamilies({QStringLiteral("Inter"), QStringLiteral("noto sans")});
  font.setPixelSize(10);
  p.setFont(font);
  p.setPen(Qt::gray);
  p.drawText(QRectF(QPointF(0, 0), box), Qt::AlignCenter, i18n::tr(QStringLiteral("noDataAvailable")));
}

void paintErrorIcon(QPainter &p, QSizeF box) {
  p.save();
  p.fillRect(QRectF(QPointF(0, 0), box), Qt::white);
  const double size = 24;
  const QPointF c(box.width() / 2, box.height() / 2);
  const double r = size / 2 - 2;
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  // The round cap turns the drawPoint below into a round dot as wide as the pen.
  p.setPen(QPen(Qt::red, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawEllipse(c, r, r);
  p.drawLine(QLineF(c.x(), c.y() - r / 2, c.x(), c.y() + r / 8));
  p.drawPoint(QPointF(c.x(), c.y() + r / 2));
  p.restore();
}

void paintEncoded(QPainter &p, const MobileMatrixCodeInputs &inputs, bool empty,
                  const std::function<std::shared_ptr<const zint::VectorOutput>()> &vector) {
  const QSizeF box = inputs.boxPx();
  p.fillRect(QRectF(QPointF(0, 0), box), Qt::white);
  if (empty) {
    paintNoData(p, box, true);
    return;
  }
  // vector() runs only for data that is not empty, so an empty code costs no encoding.
  if (const auto symbol = vector()) {
    paintVector(p, inputs, symbol);
  } else {
    paintErrorIcon(p, box);
  }
}

void paintVector(QPainter &p, const MobileMatrixCodeInputs &inputs,
                 const std::shared_ptr<const zint::VectorOutput> &vector) {
  // The narrowest mark is one module wide: the symbol's size in modules, whatever units
  // the encoder drew it in.
  double module = 0;
  // Example: a vector 42 wide whose narrowest rectangle is 2 has 21 modules. With no usable
  // rectangle the size stays empty, and symbolPx then answers with the whole box.
  if (vector)
    for (const auto &mark : vector->rectangles)
      if (mark.width > 0 && (module == 0 || mark.width < module))
        module = mark.width;
  const QSizeF modules = module > 0 ? QSizeF(vector->width, vector->height) / module : QSizeF();
  paintVector(p, inputs.symbolPx(modules), vector);
}

void paintVector(QPainter &p, QSizeF box, const std::shared_ptr<const zint::VectorOutput> &vector) {
  CodeVectorPainterOptions options;
  options.maintainAspectRatio = true;
  options.painterDrawsHrt = false;
  CodeVectorPainter(vector, options).paint(p, box);
}

std::shared_ptr<CanvasNode> build(const MobileMatrixCodeInputs &in,
                                  std::function<void(QPainter &, QSizeF)> paintContent,
                                  CanvasGestureStateTable &table, const std::weak_ptr<const void> &owner,
                                  const QString &key) {
  auto body = std::make_shared<CanvasNode>();
  body->key = QStringLiteral("mobile_shape_body");
  body->size = in.boxPx();
  // The node gets a finite angle in any case; the frame below receives the raw rotation and does
  // its own check.
  body->rotationDeg = std::isfinite(in.rotation) ? in.rotation : 0.0;
  body->behavior = CanvasNode::HitBehavior::translucent;
  body->paintSelf = [paint = std::move(paintContent)](QPainter &p, QSizeF size) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p, size);
    p.restore();
  };
  if (in.onTap) {
    // The callback is captured by value, so the node does not depend on the inputs outliving it.
    body->onTap = [tap = in.onTap](QPointF) { tap(); };
  }
  MobileResizableWidget frame;
  frame.child = body;
  frame.widthMm = in.widthMm;
  frame.heightMm = in.heightMm;
  frame.leftMm = in.leftMm;
  frame.topMm = in.topMm;
  frame.isSelected = in.isSelected;
  frame.isLocked = in.isLocked;
  frame.scale = in.scale;
  frame.rotation = in.rotation;
  frame.onResize = in.onResize;
  frame.onMove = in.onMove;
  frame.onDragDelta = in.onDragDelta;
  frame.onInteractionStart = in.onInteractionStart;
  frame.onInteractionEnd = in.onInteractionEnd;
  // Without side handles only the corners resize, and they scale both sides by one factor.
  frame.showSideHandles = false;
  frame.keepAspectRatio = true;
  frame.bodyHitTestBehavior = CanvasNode::HitBehavior::translucent;
  frame.enableBodyDrag = true;
  frame.scopeContext = in.scopeContext;
  frame.frames = in.frames;
  return frame.build(table, owner, key);
}

}  // namespace mobile_matrix_code_view
