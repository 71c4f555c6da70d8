#pragma once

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
    controller.frameScheduler = frames;
    controller.setLabelWidth(60);
    controller.setLabelHeight(40);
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
    controller.setShapes({shape});
    controller.setSelectedShapeIndex(0);
    flush();
  }
  void openTab(int index) {
    QTest::mouseClick(panel->tabButton(index), Qt::LeftButton);
    flush();
  }

  LabelEditorDropdownOriginal *dropdown(const QString &row) const {
    return qobject_cast<LabelEditorDropdownOriginal *>(panel->optionControl(row));
  }
  NumberInputWidget *number(const QString &row) const {
    return qobject_cast<NumberInputWidget *>(panel->optionControl(row));
  }
  ui_widgets::SwitchWidget *toggle(const QString &row) const {
    return qobject_cast<ui_widgets::SwitchWidget *>(panel->optionControl(row));
  }
  // A choice in a row's list, as a tap on its entry makes it.
  void choose(const QString &row, int index) {
    LabelEditorDropdownOriginal *list = dropdown(row);
    ASSERT_NE(list, nullptr) << row.toStdString();
    list->params().onChanged(index);
    flush();
  }
  // Digits typed into a row's number sheet, one by one, then the sheet closed.
  void type(const QString &row, const QString &digits) {
    NumberInputWidget *field = number(row);
    ASSERT_NE(field, nullptr) << row.toStdString();
    ASSERT_TRUE(field->isSheetMode());
    QTest::mouseClick(field->sheetValue(), Qt::LeftButton);
    ASSERT_TRUE(controller.isTextSheetOpen());
    for (int i = 1; i <= digits.size(); ++i) {
      controller.onTextSheetChanged(digits.left(i));
      flush();
    }
    controller.commitTextSheet();
    flush();
  }
  void tap(const QString &row) {
    ui_widgets::SwitchWidget *control = toggle(row);
    ASSERT_NE(control, nullptr) << row.toStdString();
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    flush();
  }

  Controller &controller;
  std::shared_ptr<ManualFrameScheduler> frames = std::make_shared<ManualFrameScheduler>();
  QrCodePropertiesPanel *panel = nullptr;
};
