#pragma once

// The texts a widget and its visible children draw: the widget is rendered onto a
// device whose paint engine keeps each run of text drawn and paints nothing. Texts of
// custom-painted widgets are found as well as those of labels and buttons.

#include <QGraphicsEffect>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QStringList>
#include <QTextItem>
#include <QWidget>

#include <memory>

namespace testing_support {

class TextRecordingEngine final : public QPaintEngine {
 public:
  TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice *) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState &) override {}
  void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
  void drawPath(const QPainterPath &) override {}
  void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
  void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
  void drawTextItem(const QPointF &, const QTextItem &item) override {
    if (const QString text = item.text().trimmed(); !text.isEmpty()) {
      texts.append(text);
    }
  }
  Type type() const override { return QPaintEngine::User; }
  QStringList texts;
};

class TextRecordingDevice final : public QPaintDevice {
 public:
  explicit TextRecordingDevice(QSize size) : _size(size) {}
  QPaintEngine *paintEngine() const override { return &_engine; }
  const QStringList &texts() const { return _engine.texts; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return _size.width();
      case PdmHeight:
        return _size.height();
      case PdmWidthMM:
        return _size.width() * 254 / 960;
      case PdmHeightMM:
        return _size.height() * 254 / 960;
      case PdmNumColors:
        return 0x7fffffff;
      case PdmDepth:
        return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  QSize _size;
  mutable TextRecordingEngine _engine;
};

// Every run of text that widget (with its visible children) draws, in paint order.
// A graphics effect (a fade) would hand the engine a picture of its widget, not its
// texts: effects are off while the texts are read.
inline QStringList drawnTexts(QWidget *widget) {
  QList<QGraphicsEffect *> paused;
  QList<QWidget *> tree = widget->findChildren<QWidget *>();
  tree.prepend(widget);
  for (QWidget *w : tree) {
    if (QGraphicsEffect *effect = w->graphicsEffect(); effect && effect->isEnabled()) {
      effect->setEnabled(false);
      paused.append(effect);
    }
  }
  TextRecordingDevice device(widget->size());
  widget->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
  for (QGraphicsEffect *effect : paused) {
    effect->setEnabled(true);
  }
  return device.texts();
}

}  // namespace testing_support
