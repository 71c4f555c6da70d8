#pragma once

#include "label_editor/elements/non_code/sheet_widget_controller.h"
#include "support/editor_fixture.h"
#include "support/print_support.h"

#include <nlohmann/json.hpp>

#include <memory>

// Tables on the label of an editor at a fixed print resolution (203 dpi unless a test
// changes `profile.index`), whose offsets and paper margin are 0, so a table's anchor
// is its place on the label in millimetres.
class SheetFixture : public EditorFixture {
 protected:
  SheetFixture() {
    editor.setPrinterProfile(&profile);
    LabelSettingsManager *settings = editor.settingsManager();
    settings->paperLeftMargin = 0;
    settings->offsetLeft = 0;
    settings->offsetTop = 0;
  }
  ~SheetFixture() override { editor.setPrinterProfile(nullptr); }

  // A table registered on the label, its origin at (xMm, yMm) of the label, w x h mm,
  // then the extra stored values applied.
  SheetWidgetController *addSheet(int rows = 2, int cols = 2, double xMm = 10, double yMm = 5,
                                  double wMm = 40, double hMm = 20,
                                  const nlohmann::ordered_json &extra = {}) {
    auto sheet =
        std::make_shared<SheetWidgetController>(&editor, QStringLiteral("sheet%1").arg(++placed), rows, cols);
    auto *added = static_cast<SheetWidgetController *>(editor.addLabelItem(sheet));
    const QPointF label = editor.settingsManager()->getLabelPosition();
    added->setXPos(label.x() + xMm * canvas_units::perMm);
    added->setYPos(label.y() + yMm * canvas_units::perMm);
    added->setWidthValue(wMm * canvas_units::perMm);
    added->setHeightValue(hMm * canvas_units::perMm);
    if (extra.is_object())
      added->updateAllValues(extra);
    return added;
  }

  QByteArray command(SheetWidgetController *sheet) { return finishOnClock(clock, sheet->generateCommand()); }
  qsizetype undoCount() { return editor.undoRedoController()->undoList().size(); }

  FixedPrinterProfile profile{0};
  int placed = 0;
};
