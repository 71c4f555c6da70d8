#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "mobile_label_editor/editing/mobile_label_editing.h"

#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"

#include "mobile_label_editor/mobile_editor_state.h"

#include <nlohmann/json.hpp>

MobileLabelContentEditorController::MobileLabelContentEditorController(QObject *parent)
    : QObject(parent),
      _codes(std::make_unique<MobileLabelCodesAndData>(*this)),
      _editing(std::make_unique<MobileLabelEditing>(*this)) {}

MobileLabelContentEditorController::~MobileLabelContentEditorController() = default;

const QStringList &MobileLabelContentEditorController::watchedObservableNames() {
  static const QStringList kNames = {
      QStringLiteral("labelName"),
      QStringLiteral("labelWidth"),
      QStringLiteral("labelHeight"),
      QStringLiteral("labelShape"),
      QStringLiteral("labelCornerRadius"),
      QStringLiteral("printDirection"),
      QStringLiteral("numCols"),
      QStringLiteral("numRows"),
      QStringLiteral("colsGaps"),
      QStringLiteral("rowsGaps"),
      QStringLiteral("paperWidth"),
      QStringLiteral("paperLeftMargin"),
      QStringLiteral("isContinuousPaper"),
      QStringLiteral("printMode"),
      QStringLiteral("labelSeparateType"),
      QStringLiteral("printAmount"),
      QStringLiteral("printCopies"),
      QStringLiteral("printSpeed"),
      QStringLiteral("printDensity"),
      QStringLiteral("offsetTop"),
      QStringLiteral("offsetLeft"),
      QStringLiteral("shapes"),
      QStringLiteral("hasTextWidget"),
      QStringLiteral("textLayerIndex"),
      QStringLiteral("textContent"),
      QStringLiteral("textFontFamily"),
      QStringLiteral("textFontSize"),
      QStringLiteral("textAlign"),
      QStringLiteral("isTextBold"),
      QStringLiteral("isTextItalic"),
      QStringLiteral("isTextUnderline"),
      QStringLiteral("isTextOverline"),
      QStringLiteral("isTextStrikethrough"),
      QStringLiteral("textColorSchemeIndex"),
      QStringLiteral("isTextMirrorHorizontal"),
      QStringLiteral("isTextMirrorVertical"),
      QStringLiteral("textWidthMm"),
      QStringLiteral("textHeightMm"),
      QStringLiteral("textXMm"),
      QStringLiteral("textYMm"),
      QStringLiteral("textRotationDeg"),
  };
  return kNames;
}
