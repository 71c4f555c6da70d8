#pragma once

#include "label_editor/elements/non_code/media_widget.h"
#include "support/editor_fixture.h"
#include "support/print_support.h"
#include "testing/log_capture.h"
#include "testing/printer_globals_reset.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <nlohmann/json.hpp>

#include <memory>

// A picture's file bytes in a format.
inline QByteArray mediaFileBytes(const QImage &image, const char *format = "PNG") {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

inline QString mediaBase64(const QImage &image, const char *format = "PNG") {
  return QString::fromLatin1(mediaFileBytes(image, format).toBase64());
}

inline QImage mediaFilled(int w, int h, QColor colour, QImage::Format format = QImage::Format_ARGB32) {
  QImage image(w, h, format);
  image.fill(colour);
  return image;
}

// Image elements on a label at 203 dpi whose offsets and margin are 0, so an element's
// anchor is its place on the label (millimetres).
class MediaFixture : public EditorFixture {
 protected:
  MediaFixture() {
    testing_support::resetPrinterGlobals();
    editor.setPrinterProfile(&profile);
    LabelSettingsManager *s = editor.settingsManager();
    s->paperLeftMargin = 0;
    s->offsetLeft = 0;
    s->offsetTop = 0;
  }
  ~MediaFixture() override {
    editor.setPrinterProfile(nullptr);
    testing_support::resetPrinterGlobals();
  }

  // A restored image element of w x h mm with its anchor at (xMm, yMm) of the label.
  MediaWidgetController *addMedia(const QString &id, double wMm, double hMm, const QString &base64 = {},
                                  double xMm = 2, double yMm = 2) {
    auto media = std::make_shared<MediaWidgetController>(&editor, id);
    editor.addLabelItem(media, nlohmann::ordered_json{{"uuid", id.toStdString()},
                                                      {"values", nlohmann::ordered_json::object()}});
    const QPointF label = editor.settingsManager()->getLabelPosition();
    media->setXPos(label.x() + xMm * canvas_units::perMm);
    media->setYPos(label.y() + yMm * canvas_units::perMm);
    media->setWidthValue(wMm * canvas_units::perMm);
    media->setHeightValue(hMm * canvas_units::perMm);
    media->setImageData(base64);
    return media.get();
  }

  // The capture at a resolution's pixel ratio, decoded.
  static QImage mediaCapture(const MediaWidgetController &media, int dpi,
                             CaptureImageFormat format = CaptureImageFormat::png) {
    return QImage::fromData(
        media.getWidgetAreaImage(1.0 / ((25.4 / dpi) * canvas_units::perMm), format, true));
  }

  FixedPrinterProfile profile{0};
};
