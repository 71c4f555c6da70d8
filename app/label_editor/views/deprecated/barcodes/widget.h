#pragma once

#include "label_editor/deprecated/barcodes/src/painter.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace deprecated {

// Makes the element shown instead of a symbol whose data the encoder refuses: called
// with the widget that shows it and the error's text form.
using BarcodeErrorBuilder = std::function<QWidget *(QWidget *context, const QString &error)>;

// The canvas a RenderBarcode draws on; it keeps one render object and brings it up to
// date from each new painter.
class BarcodeRenderView : public QWidget {
 public:
  explicit BarcodeRenderView(QWidget *parent = nullptr);

  void setPainter(const BarcodePainter &painter);
  RenderBarcode *renderObject() const { return _renderObject.get(); }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  std::unique_ptr<RenderBarcode> _renderObject;
};

// A symbol of the older encoders in a box of a given size: black dark modules, no
// background, no padding, no text; or the error builder's element when the encoder
// refuses the data.
class BarcodeWidget : public QWidget {
 public:
  BarcodeWidget(std::shared_ptr<const Barcode> barcode, QString data, double width, double height,
                BarcodeErrorBuilder errorBuilder, QWidget *parent = nullptr);

  void setBarcode(std::shared_ptr<const Barcode> barcode);
  void setData(QString data);
  void setBoxSize(double width, double height);

  // Verifies the data and shows the symbol or the error element.
  void build();

  // The symbol's canvas, or none while an error element is shown.
  BarcodeRenderView *renderView() const { return _view; }
  RenderBarcode *renderObject() const { return _view ? _view->renderObject() : nullptr; }
  // The error element, or none while the symbol is shown.
  QWidget *errorElement() const { return _error; }

 protected:
  // A new surrounding font is a new text style: the symbol is built again.
  void changeEvent(QEvent *event) override;

 private:
  std::shared_ptr<const Barcode> _barcode;
  QString _data;
  double _width, _height;
  BarcodeErrorBuilder _errorBuilder;
  QPointer<BarcodeRenderView> _view;
  QPointer<QWidget> _error;
};

}  // namespace deprecated
