/*
 * Fills an editor with a repeatable set of elements for timing canvas work. addMix draws places
 * and sizes from the caller's BenchRandom, hands each element to the editor and returns plain
 * pointers in order of creation. The same starting state and label give the same layout, as long
 * as the order of the draws stays unchanged.
 */
#pragma once

// The canvas benches' 1000 elements: 400 texts, 300 boxes and 300 lines at seeded
// places on the label.
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/elements/non_code/unfill_box.h"

#include <QFont>
#include <QPainter>
#include <QStaticText>

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace canvas_bench_mix {

// A text stand-in with its layout cached in the element, as the text element keeps it.
class BenchText : public WidgetSpecificController {
 public:
  BenchText(LabelEditorController *editor, const QString &uuid, const QString &text)
      : WidgetSpecificController(editor, uuid), _text(text) {
    setLabelWidgetType(LabelWidgetType::text);
    _font.setFamily(QStringLiteral("Noto Sans"));
    _font.setPixelSize(9);
    // Comes after the font is set, since the layout holds only for the font and scale it was made
    // with; drawing at another scale lays the text out again.
    _text.prepare(QTransform(), _font);
  }
  nlohmann::ordered_json returnCopyValues() const override { return nlohmann::ordered_json::object(); }
  void updateAllValues(const nlohmann::ordered_json &) override {}
  void paintContent(QPainter &painter) const override {
    painter.setFont(_font);
    painter.setPen(Qt::black);
    painter.drawStaticText(QPointF(0, 0), _text);
  }

 private:
  QStaticText _text;
  QFont _font;
};

struct BenchRandom {
  unsigned state = 12345;
  double next() {
    state = state * 1103515245u + 12345u;
    // Drops the low 8 bits, which repeat soonest in such a generator, and keeps the next 16. Both
    // 0 and 1 can come out; from 12345 the first state is 3554416254, giving 56342 / 65535, about
    // 0.86.
    return double((state >> 8) & 0xFFFF) / 65535.0;
  }
};

// Registers the mix on the label (top-left corner and size in canvas units); the boxes
// are also listed in boxes when given.
inline std::vector<WidgetSpecificController *> addMix(LabelEditorController &editor, QPointF label,
                                                      double labelW, double labelH, BenchRandom &random,
                                                      std::vector<FillBoxesController *> *boxes = nullptr) {
  std::vector<WidgetSpecificController *> all;
  for (int i = 0; i < 1000; ++i) {
    const QString id = QStringLiteral("e%1").arg(i);
    // Leaves room for the largest element: x ends at labelW - 55, so a 40 wide text stays 15
    // inside the right edge.
    const double x = label.x() + 5 + random.next() * (labelW - 60);
    const double y = label.y() + 5 + random.next() * (labelH - 30);
    std::shared_ptr<WidgetSpecificController> element;
    if (i % 10 < 4) {
      element = std::make_shared<BenchText>(&editor, id, QStringLiteral("Text %1").arg(i));
      element->setWidthValue(40);
      element->setHeightValue(12);
    } else if (i % 10 < 7) {
      auto box = std::make_shared<FillBoxesController>(&editor, id);
      box->setWidthValue(20 + random.next() * 10);
      box->setHeightValue(12 + random.next() * 8);
      if (boxes)
        boxes->push_back(box.get());
      element = box;
    } else {
      element = std::make_shared<LineWidgetController>(&editor, id);
      element->setWidthValue(15 + random.next() * 15);
      element->setHeightValue(random.next() * 10);
    }
    element->setXPos(x);
    element->setYPos(y);
    editor.addLabelItem(element, nlohmann::ordered_json{{"uuid", id.toStdString()},
                                                        {"values", nlohmann::ordered_json::object()}});
    // Sets the place again so that it holds whatever the add did, and before notifying, so that
    // listeners read the final numbers.
    element->setXPos(x);
    element->setYPos(y);
    element->notifyListeners();
    // Borrowed: the local shared_ptr ends with this pass.
    all.push_back(element.get());
  }
  return all;
}

}  // namespace canvas_bench_mix
