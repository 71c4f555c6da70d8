#pragma once

// A paint device of a widget's size at 96 dpi whose engine, of the test's own kind,
// keeps what is drawn on it and paints nothing.

#include <QPaintDevice>
#include <QSize>

namespace testing_support {

template <class Engine>
class RecordingPaintDevice : public QPaintDevice {
 public:
  explicit RecordingPaintDevice(QSize size) : _size(size) {}
  QPaintEngine *paintEngine() const override { return &_engine; }

 protected:
  const Engine &engine() const { return _engine; }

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
  mutable Engine _engine;
};

}  // namespace testing_support
