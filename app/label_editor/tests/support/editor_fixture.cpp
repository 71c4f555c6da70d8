#include "support/editor_fixture.h"

#include <nlohmann/json.hpp>

EditorFixture::EditorFixture() {
  LabelSettingsManager *settings = editor.settingsManager();
  settings->laidOutDesignAreaSize = QSizeF(canvas_units::designAreaSize, canvas_units::designAreaSize);
  settings->laidOutLabelPosition =
      QPointF(canvas_units::centre - settings->labelWidth * canvas_units::perMm / 2,
              canvas_units::centre - settings->labelHeight * canvas_units::perMm / 2);
}

TestTextElement *EditorFixture::addText(const QString &uuid, double x, double y, double w, double h) {
  auto element = std::make_shared<TestTextElement>(&editor, uuid);
  nlohmann::ordered_json values = {{"width", w}, {"height", h}, {"xPos", x}, {"yPos", y}};
  auto *added = static_cast<TestTextElement *>(
      editor.addLabelItem(element, nlohmann::ordered_json{{"uuid", uuid.toStdString()}, {"values", values}}));
  return added;
}
