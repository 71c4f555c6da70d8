#pragma once

#include "label_editor/deprecated/barcodes/src/barcode.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <limits>
#include <memory>

class QPainter;

namespace deprecated {

// The largest size a parent allows; an unbounded side is infinite.
struct BarcodeBoxConstraints {
  double maxWidth = std::numeric_limits<double>::infinity();
  double maxHeight = std::numeric_limits<double>::infinity();
};

// How bars are filled.
struct BarcodeBarPaint {
  QColor color = Qt::black;
  bool antiAlias = true;

  bool operator==(const BarcodeBarPaint &) const = default;
};

// Draws the elements of an older encoder's make: dark bars only, unscaled, at an
// offset. The encoder lays the symbol out in the render object's size.
class RenderBarcode {
 public:
  RenderBarcode(QString data, std::shared_ptr<const Barcode> barcode, BarcodeBarPaint paint, bool drawText,
                QFont style, double textPadding);

  const QString &data() const { return _data; }
  const std::shared_ptr<const Barcode> &barcode() const { return _barcode; }
  const BarcodeBarPaint &barPaint() const { return _paint; }
  bool drawText() const { return _drawText; }
  const QFont &style() const { return _style; }
  double textPadding() const { return _textPadding; }

  void setData(QString data) { _data = std::move(data); }
  void setBarcode(std::shared_ptr<const Barcode> barcode) { _barcode = std::move(barcode); }
  void setBarPaint(BarcodeBarPaint paint) { _paint = paint; }
  void setDrawText(bool drawText) { _drawText = drawText; }
  void setStyle(QFont style) { _style = std::move(style); }
  void setTextPadding(double textPadding) { _textPadding = textPadding; }

  // Called when the drawing is out of date; the owner schedules a repaint.
  void setOnNeedsPaint(std::function<void()> onNeedsPaint) { _onNeedsPaint = std::move(onNeedsPaint); }
  void markNeedsPaint();

  // The size comes from the constraints alone.
  void performResize(const BarcodeBoxConstraints &constraints) { _size = _computeSize(constraints); }
  QSizeF computeDryLayout(const BarcodeBoxConstraints &constraints) const {
    return _computeSize(constraints);
  }
  QSizeF size() const { return _size; }

  // A BarcodeException while the elements are made stops the drawing and goes to the
  // error log; other errors pass to the caller.
  void paint(QPainter &painter, QPointF offset) const;
  void paintBar(QPainter &painter, QPointF offset, const BarcodeBar &bar) const;

 private:
  static QSizeF _computeSize(const BarcodeBoxConstraints &constraints);

  QString _data;
  std::shared_ptr<const Barcode> _barcode;
  BarcodeBarPaint _paint;
  bool _drawText = false;
  QFont _style;
  double _textPadding = 5;
  QSizeF _size;
  std::function<void()> _onNeedsPaint;
};

// The font size an older encoder is given as font height: the style's pixel size, or
// its point size when it has none.
double barcodeStyleFontSize(const QFont &style);

// The configuration of a RenderBarcode: makes one, and brings an existing one up to
// date, asking for a repaint only when something it draws changed.
class BarcodePainter {
 public:
  BarcodePainter(QString data, std::shared_ptr<const Barcode> barcode, QColor color = Qt::black,
                 bool drawText = false, QFont style = {}, double textPadding = 5);

  std::unique_ptr<RenderBarcode> createRenderObject() const;
  void updateRenderObject(RenderBarcode &renderObject) const;

 private:
  QString _data;
  std::shared_ptr<const Barcode> _barcode;
  QColor _color;
  bool _drawText;
  QFont _style;
  double _textPadding;
};

}  // namespace deprecated
