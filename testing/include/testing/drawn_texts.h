#pragma once

// The texts a widget and its visible children draw: the widget is rendered onto a
// device whose paint engine keeps each run of text drawn (with the painter's opacity
// and pen) and paints nothing. Texts of
// custom-painted widgets are found as well as those of labels and buttons.

#include <QColor>
#include <QGraphicsEffect>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QStringList>
#include <QTextItem>
#include <QWidget>

#include <memory>
#include <vector>

#include "testing/recording_paint_device.h"

namespace testing_support {

// One run of text or glyphs drawn, with the painter's opacity and pen at the time.
struct DrawnText {
  QString text;
  double opacity = 1;
  QColor pen;
};

class TextRecordingEngine final : public QPaintEngine {
 public:
  TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice *) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState &state) override {
    if (state.state() & DirtyOpacity) {
      _opacity = state.opacity();
    }
    if (state.state() & DirtyPen) {
      _pen = state.pen().color();
    }
  }
  void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
  void drawPath(const QPainterPath &) override {}
  void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
  void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
  void drawTextItem(const QPointF &, const QTextItem &item) override {
    const QString text = item.text().trimmed();
    // A glyph run drawn as such has no characters: it is kept among the draws.
    draws.push_back({text, _opacity, _pen});
    if (!text.isEmpty()) {
      texts.append(text);
    }
  }
  Type type() const override { return QPaintEngine::User; }
  QStringList texts;
  std::vector<DrawnText> draws;

 private:
  double _opacity = 1;
  QColor _pen = Qt::black;
};

class TextRecordingDevice final : public RecordingPaintDevice<TextRecordingEngine> {
 public:
  using RecordingPaintDevice::RecordingPaintDevice;
  const QStringList &texts() const { return engine().texts; }
  const std::vector<DrawnText> &draws() const { return engine().draws; }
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
