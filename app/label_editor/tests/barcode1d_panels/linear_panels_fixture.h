#pragma once

// The sidebar window of the panel tests with linear codes on the label: made by kind,
// or as a counting element that tells how often it encoded.
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/views/sidebar/barcode1d_panel.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/element_panel_builder.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "sidebar_panels/sidebar_panels_fixture.h"

#include <QSignalSpy>

#include <memory>

namespace linear_panels {

// A symbology's element that counts its zint runs after it was made.
template <class Code>
class Counted : public Code {
 public:
  using Code::Code;
  int encodes = 0;
  zint::BarcodeResult generateBarcodeFromZint() override {
    ++encodes;
    return Code::generateBarcodeFromZint();
  }
};

class LinearPanelsTest : public SidebarPanelsTest {
 protected:
  // A code of the kind on the label, 40 canvas units in from its top left corner.
  Barcode1DController *addCode(LabelWidgetType kind, const QString &uuid = QStringLiteral("code")) {
    const QPointF label = editor.settingsManager()->getLabelPosition();
    return qobject_cast<Barcode1DController *>(add(kind, uuid, label.x() + 40, label.y() + 40, 200, 80));
  }

  template <class Code>
  Counted<Code> *addCounted(const QString &uuid = QStringLiteral("counted")) {
    auto code = std::make_shared<Counted<Code>>(&editor, uuid);
    const QPointF label = editor.settingsManager()->getLabelPosition();
    nlohmann::ordered_json values = {
        {"width", 200}, {"height", 80}, {"xPos", label.x() + 40}, {"yPos", label.y() + 40}};
    editor.addLabelItem(code, nlohmann::ordered_json{{"uuid", uuid.toStdString()}, {"values", values}});
    code->encodes = 0;
    return code.get();
  }

  // The whole panel of an element, shown in the window.
  ElementPanel *panelOf(WidgetSpecificController *element) {
    auto *panel = qobject_cast<ElementPanel *>(SidebarPanelFactory::build(*element));
    EXPECT_NE(panel, nullptr);
    if (panel)
      mount(panel);
    return panel;
  }

  // The section of an element's panel.
  static Barcode1DPanel *sectionOf(ElementPanel *panel) {
    auto *title = panel ? panel->piece<SideBarSectionTitle>(PanelPiece::sectionTitle) : nullptr;
    return title ? qobject_cast<Barcode1DPanel *>(title->content()) : nullptr;
  }

  // Lets a closing list finish and go, as the event loop's deferred deletions do.
  void closeLists() {
    step(400);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
  }

  // Opens a drop-down's list and lets it settle.
  LabelEditorDropDownHelper *open(LabelEditorDropDown *list) {
    click(list);
    step(400);
    return list->state().helper();
  }
};

}  // namespace linear_panels
