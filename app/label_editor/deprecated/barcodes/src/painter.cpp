/*
 * Paints a barcode's bars with QPainter. BarcodePainter holds the settings and creates or updates
 * a RenderBarcode, which asks the barcode for its elements at the size in _size and fills a
 * rectangle for each black bar. Elements of other kinds are passed over, while the text settings
 * still go into the options. A BarcodeException ends the drawing and is logged, not passed on.
 */
#include "label_editor/deprecated/barcodes/src/painter.h"

#include "core/logger.h"
#include "label_editor/deprecated/barcodes/src/barcode_exception.h"

#include <QPainter>

#include <cmath>

namespace deprecated {

RenderBarcode::RenderBarcode(QString data, std::shared_ptr<const Barcode> barcode, BarcodeBarPaint paint,
                             bool drawText, QFont style, double textPadding)
    : _data(std::move(data)),
      _barcode(std::move(barcode)),
      _paint(paint),
      _drawText(drawText),
      _style(std::move(style)),
      _textPadding(textPadding) {}

void RenderBarcode::markNeedsPaint() {
  if (_onNeedsPaint) {
    _onNeedsPaint();
  }
}

// An unbounded side is derived from the other at 2:1, so an infinite width with height 50 gives
// 100 x 50; with both unbounded the size is 200 x 100.
QSizeF RenderBarcode::_computeSize(const BarcodeBoxConstraints &constraints) {
  double width = constraints.maxWidth, height = constraints.maxHeight;
  if (std::isinf(width)) {
    if (std::isinf(height)) {
      return {200, 100};
    }
    width = 2 * height;
  }
  if (std::isinf(height)) {
    height = width / 2;
  }
  return {width, height};
}

void RenderBarcode::paint(QPainter &painter, QPointF offset) const {
  if (!_barcode) {
    return;
  }
  BarcodeMakeOptions options;
  options.drawText = _drawText;
  options.fontHeight = barcodeStyleFontSize(_style);
  options.height = _size.height();
  options.width = _size.width();
  options.textPadding = _textPadding;
  try {
    for (const auto &element : _barcode->make(_data, options)) {
      const auto *bar = std::get_if<BarcodeBar>(&element);
      if (bar && bar->black) {
        paintBar(painter, offset, *bar);
      }
    }
  } catch (const BarcodeException &e) {
    // Bars filled before the exception stay on the painter; exceptions of other types reach the
    // caller.
    Logger::error(QStringLiteral("旧版条码绘制失败"), e.toString());
  }
}

void RenderBarcode::paintBar(QPainter &painter, QPointF offset, const BarcodeBar &bar) const {
  // save and restore keep the render hint from affecting what the caller draws next.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, _paint.antiAlias);
  painter.fillRect(QRectF(offset.x() + bar.left, offset.y() + bar.top, bar.width, bar.height), _paint.color);
  painter.restore();
}

double barcodeStyleFontSize(const QFont &style) {
  // QFont reports a pixelSize of -1 when the size was set in points; the point size is then
  // returned as it is, without conversion to pixels.
  return style.pixelSize() > 0 ? double(style.pixelSize()) : style.pointSizeF();
}

BarcodePainter::BarcodePainter(QString data, std::shared_ptr<const Barcode> barcode, QColor color,
                               bool drawText, QFont style, double textPadding)
    : _data(std::move(data)),
      _barcode(std::move(barcode)),
      _color(color),
      _drawText(drawText),
      _style(std::move(style)),
      _textPadding(textPadding) {}

std::unique_ptr<RenderBarcode> BarcodePainter::createRenderObject() const {
  return std::make_unique<RenderBarcode>(_data, _barcode, BarcodeBarPaint{.color = _color}, _drawText, _style,
                                         _textPadding);
}

void BarcodePainter::updateRenderObject(RenderBarcode &renderObject) const {
  // Barcodes are compared by pointer, so an equal one in a new object counts as a change.
  if (renderObject.data() == _data && renderObject.barcode() == _barcode &&
      renderObject.barPaint().color == _color && renderObject.style() == _style) {
    return;
  }
  renderObject.setData(_data);
  renderObject.setBarcode(_barcode);
  renderObject.setStyle(_style);
  renderObject.setBarPaint(BarcodeBarPaint{.color = _color, .antiAlias = false});
  renderObject.setDrawText(_drawText);
  renderObject.setTextPadding(_textPadding);
  // Comes after the setters, so that a callback that paints at once finds the new values.
  renderObject.markNeedsPaint();
}

}  // namespace deprecated
