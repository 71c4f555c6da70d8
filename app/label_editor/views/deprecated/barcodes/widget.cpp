/*
 * Shows a barcode in a box of fixed size, or an error element when the data cannot be encoded. A
 * change of encoder, data, size or font ends in build(), which verifies the data first and then
 * leaves one of the two in the layout. On success a new painter goes to the canvas, which keeps
 * its render object between builds and sizes and paints it in the paint event.
 */
#include "label_editor/views/deprecated/barcodes/widget.h"

#include "core/logger.h"
#include "label_editor/deprecated/barcodes/src/barcode_exception.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace deprecated {

BarcodeRenderView::BarcodeRenderView(QWidget *parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void BarcodeRenderView::setPainter(const BarcodePainter &painter) {
  // The first painter creates the render object and ties its repaint request to this widget; later
  // painters are applied to that same object.
  if (!_renderObject) {
    _renderObject = painter.createRenderObject();
    _renderObject->setOnNeedsPaint([this] { update(); });
    update();
    return;
  }
  painter.updateRenderObject(*_renderObject);
}

void BarcodeRenderView::paintEvent(QPaintEvent *) {
  if (!_renderObject) {
    return;
  }
  // Sized from the widget on each paint, so a resize needs no handling of its own.
  _renderObject->performResize({.maxWidth = double(width()), .maxHeight = double(height())});
  QPainter painter(this);
  try {
    _renderObject->paint(painter, {0, 0});
  } catch (const std::exception &e) {
    // An exception must not leave a paint event; the drawing stops here.
    Logger::error(QStringLiteral("旧版条码绘制失败"), QString::fromUtf8(e.what()));
  }
}

BarcodeWidget::BarcodeWidget(std::shared_ptr<const Barcode> barcode, QString data, double width,
                             double height, BarcodeErrorBuilder errorBuilder, QWidget *parent)
    : QWidget(parent),
      _barcode(std::move(barcode)),
      _data(std::move(data)),
      _width(width),
      _height(height),
      _errorBuilder(std::move(errorBuilder)) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setAutoFillBackground(false);
  build();
}

void BarcodeWidget::setBarcode(std::shared_ptr<const Barcode> barcode) {
  _barcode = std::move(barcode);
  build();
}

void BarcodeWidget::setData(QString data) {
  _data = std::move(data);
  build();
}

void BarcodeWidget::setBoxSize(double width, double height) {
  _width = width;
  _height = height;
  build();
}

void BarcodeWidget::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    build();
  }
}

void BarcodeWidget::build() {
  setFixedSize(int(std::lround(_width)), int(std::lround(_height)));
  const BarcodePainter painter(_data, _barcode, Qt::black, false, font(), 5);
  QString error;
  bool failed = false;
  try {
    // A missing encoder throws inside the try block, so it ends in the same error element as
    // refused data.
    if (!_barcode) {
      throw std::invalid_argument("No barcode encoder");
    }
    _barcode->verify(_data);
  } catch (const BarcodeException &e) {
    failed = true;
    error = e.toString();
  } catch (const std::exception &e) {
    failed = true;
    error = QString::fromUtf8(e.what());
  }
  if (failed) {
    // Both members are QPointers and turn null on deletion, so the next successful build finds no
    // canvas and makes a new one.
    delete _view;
    delete _error;
    QWidget *element = _errorBuilder ? _errorBuilder(this, error) : nullptr;
    // With no builder, or one that returns null, an empty widget stands in and errorElement() is
    // still set.
    _error = element ? element : new QWidget;
    layout()->addWidget(_error);
    return;
  }
  delete _error;
  if (!_view) {
    _view = new BarcodeRenderView;
    layout()->addWidget(_view);
  }
  _view->setPainter(painter);
}

}  // namespace deprecated
