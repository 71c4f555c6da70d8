#pragma once

#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "support/editor_fixture.h"
#include "support/print_support.h"

#include <memory>

// The editor of EditorFixture at a fixed print resolution (300 dpi unless a test
// changes `profile.index`), with helpers that make linear barcode elements by kind.
class LinearBarcodeFixture : public EditorFixture {
 protected:
  LinearBarcodeFixture() { editor.setPrinterProfile(&profile); }
  ~LinearBarcodeFixture() override { editor.setPrinterProfile(nullptr); }

  // A new element of the kind, not on the label.
  std::shared_ptr<Barcode1DController> make(LabelWidgetType kind,
                                            const QString &uuid = QStringLiteral("u1")) {
    return std::dynamic_pointer_cast<Barcode1DController>(ElementFactory::create(kind, &editor, uuid));
  }
  // A new element of the kind registered on the label.
  Barcode1DController *add(LabelWidgetType kind, const QString &uuid) {
    return static_cast<Barcode1DController *>(editor.addLabelItem(make(kind, uuid)));
  }

  FixedPrinterProfile profile{1};
};
