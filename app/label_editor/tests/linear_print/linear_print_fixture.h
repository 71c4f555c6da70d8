#pragma once

#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "support/linear_barcode_fixture.h"
#include "testing/printer_globals_reset.h"

#include <QImage>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

// Lengths of the dark runs of row y of a picture, between columns from and to.
inline std::vector<int> linearDarkRuns(const QImage &image, int y, int from = 0, int to = -1) {
  std::vector<int> runs;
  int run = 0;
  const int last = to < 0 ? image.width() - 1 : std::min(image.width() - 1, to);
  for (int x = std::max(0, from); x <= last; ++x) {
    if (qGray(image.pixel(x, y)) < 128) {
      ++run;
    } else if (run) {
      runs.push_back(run);
      run = 0;
    }
  }
  if (run)
    runs.push_back(run);
  return runs;
}

// Linear barcodes placed on a label whose offsets and margin are 0, so an element's
// anchor is its place on the label (millimetres); 300 dpi unless a test changes it.
class LinearPrintFixture : public LinearBarcodeFixture {
 protected:
  LinearPrintFixture() {
    testing_support::resetPrinterGlobals();
    LabelSettingsManager *s = editor.settingsManager();
    s->paperLeftMargin = 0;
    s->offsetLeft = 0;
    s->offsetTop = 0;
    s->barcodePrintMode = BarcodePrintMode::command;
  }
  ~LinearPrintFixture() override { testing_support::resetPrinterGlobals(); }

  // An element of the kind on the label with the data, its anchor at (xMm, yMm), font
  // size 10 in the given family.
  Barcode1DController *place(LabelWidgetType kind, const QString &data, double xMm = 10, double yMm = 5,
                             const char *family = "Inter") {
    auto element = make(kind, QStringLiteral("e%1").arg(++placed));
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    values["dataLinkers"] =
        nlohmann::ordered_json::array({{{"linkerType", "Const"}, {"constData", data.toStdString()}}});
    element->updateAllValues(values);
    element->updateFontFamily(QString::fromLatin1(family), false);
    element->updateFontSize(QStringLiteral("10"), false);
    const QPointF label = editor.settingsManager()->getLabelPosition();
    element->setXPos(label.x() + xMm * canvas_units::perMm);
    element->setYPos(label.y() + yMm * canvas_units::perMm);
    return static_cast<Barcode1DController *>(editor.addLabelItem(element));
  }

  QByteArray command(Barcode1DController *element) {
    return finishOnClock(clock, element->generateCommand());
  }

  static bool isGraphic(const QByteArray &bytes) {
    return bytes.startsWith("GK\"") && !bytes.contains("\r\nB") && !bytes.startsWith("B");
  }

  int placed = 0;
};
