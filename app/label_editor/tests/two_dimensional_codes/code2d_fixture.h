#pragma once

#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/two_dimensional/data_matrix.h"
#include "label_editor/elements/two_dimensional/hanxin_code.h"
#include "label_editor/elements/two_dimensional/pdf417_code.h"
#include "label_editor/elements/two_dimensional/qr_code.h"
#include "support/editor_fixture.h"
#include "support/print_support.h"

#include <nlohmann/json.hpp>

#include <memory>

// The editor of EditorFixture at a fixed print resolution (203 dpi unless a test
// changes `profile.index`), with helpers that make 2D code elements by kind.
class Code2DFixture : public EditorFixture {
 protected:
  Code2DFixture() { editor.setPrinterProfile(&profile); }
  ~Code2DFixture() override { editor.setPrinterProfile(nullptr); }

  // A new element of the kind, not on the label and not encoded yet.
  std::shared_ptr<Barcode2DController> make(LabelWidgetType kind,
                                            const QString &uuid = QStringLiteral("u1")) {
    return std::dynamic_pointer_cast<Barcode2DController>(ElementFactory::create(kind, &editor, uuid));
  }
  // A new element of the kind, encoded as after its first frame.
  template <class Element = Barcode2DController>
  std::shared_ptr<Element> encoded(LabelWidgetType kind, const QString &uuid = QStringLiteral("u1")) {
    auto element = std::dynamic_pointer_cast<Element>(make(kind, uuid));
    element->regenerateBarcode();
    return element;
  }

  // One printer dot in canvas units at the fixture's resolution.
  double dot() const {
    return 25.4 / (profile.index == 0 ? 203 : profile.index == 1 ? 300 : 600) * canvas_units::perMm;
  }

  FixedPrinterProfile profile{0};
};

// What ZXing reads in a picture, as "format: text" (empty when nothing is read).
std::string code2dRead(const QImage &image);
inline std::string code2dExpected(const char *format, const char *text) {
  return std::string(format) + ": " + text;
}

// The values map with the element's data set to a constant.
inline nlohmann::ordered_json code2dWithData(
    const char *data, nlohmann::ordered_json values = nlohmann::ordered_json::object()) {
  values["dataLinkers"] = nlohmann::ordered_json::array({{{"linkerType", "Const"}, {"constData", data}}});
  return values;
}
