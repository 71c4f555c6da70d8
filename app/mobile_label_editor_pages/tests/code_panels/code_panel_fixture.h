#pragma once

#include "code_panels/code_panel_driver.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/qr_code_properties_panel.h"
#include "panels/panel_gallery.h"
#include "shell/widgets/switch_widget.h"

#include <QTest>

// The 2D code panel alone in the phone window over a registered editor controller whose
// frames the test draws by hand; a 60 x 40 mm label.
class CodePanelFixture : public PanelGallery {
 protected:
  using Controller = MobileLabelContentEditorController;

  CodePanelFixture() : controller(editor()) {
    controller.setFrameScheduler(frames);
    controller.document().setLabelWidth(60);
    controller.document().setLabelHeight(40);
    column->setContentsMargins(0, 0, 0, 0);  // the panel's own margins, as the editor hosts it
  }

  // A fresh panel (as the host makes one for every selection), drawn once.
  QrCodePropertiesPanel *open() {
    if (panel) {
      column->removeWidget(panel);
      delete panel;
    }
    panel = addRow(QString(), new QrCodePropertiesPanel);
    column->setStretchFactor(panel, 1);
    flush();
    frame();
    return panel;
  }
  // One frame: what waits for it runs.
  void frame() {
    frames->pump();
    flush();
  }
  static MobileShapePtr code(MobileShapeType type) {
    return std::make_shared<MobileShape>(type, 20, 20, 12, 12);
  }
  void selectOnly(const MobileShapePtr &shape) {
    controller.document().setShapes({shape});
    controller.editing().setSelectedShapeIndex(0);
    flush();
  }
  void openTab(int index) {
    QTest::mouseClick(panel->tabButton(index), Qt::LeftButton);
    flush();
  }

  LabelEditorDropdownOriginal *dropdown(const QString &row) const {
    return code_panel_driver::dropdown(panel, row);
  }
  NumberInputWidget *number(const QString &row) const { return code_panel_driver::number(panel, row); }
  ui_widgets::SwitchWidget *toggle(const QString &row) const { return code_panel_driver::toggle(panel, row); }
  void choose(const QString &row, int index) { code_panel_driver::choose(panel, row, index); }
  void type(const QString &row, const QString &digits) {
    code_panel_driver::type(panel, controller, row, digits);
  }
  void tap(const QString &row) { code_panel_driver::tap(panel, row); }

  Controller &controller;
  std::shared_ptr<ManualFrameScheduler> frames = std::make_shared<ManualFrameScheduler>();
  QrCodePropertiesPanel *panel = nullptr;
};
