/*
 * Finds the controls of the 2D code panel by row name and works them by callback or mouse click,
 * then lets the event queue settle so the test sees the finished result. A lookup gives null if
 * the row holds another kind of control, and the actions turn that into a test failure. Look a
 * control up again after each action, since settling can delete it.
 */
#pragma once

#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/qr_code_properties_panel.h"
#include "shell/widgets/switch_widget.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

// The panel's controls found by row and worked as a finger works them.
namespace code_panel_driver {

inline LabelEditorDropdownOriginal *dropdown(QrCodePropertiesPanel *panel, const QString &row) {
  return qobject_cast<LabelEditorDropdownOriginal *>(panel->optionControl(row));
}
inline NumberInputWidget *number(QrCodePropertiesPanel *panel, const QString &row) {
  return qobject_cast<NumberInputWidget *>(panel->optionControl(row));
}
inline ui_widgets::SwitchWidget *toggle(QrCodePropertiesPanel *panel, const QString &row) {
  return qobject_cast<ui_widgets::SwitchWidget *>(panel->optionControl(row));
}
// processEvents() alone doesn't carry out deleteLater() calls made outside an event loop, so those
// are sent explicitly. Three rounds let work posted by one round run in the next.
inline void settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}
// A choice in a row's list, as a tap on its entry makes it.
inline void choose(QrCodePropertiesPanel *panel, const QString &row, int index) {
  LabelEditorDropdownOriginal *list = dropdown(panel, row);
  ASSERT_NE(list, nullptr) << row.toStdString();
  list->params().onChanged(index);
  settle();
}
// Digits typed into a row's number sheet, one by one, then the sheet closed.
inline void type(QrCodePropertiesPanel *panel, MobileLabelContentEditorController &controller,
                 const QString &row, const QString &digits) {
  NumberInputWidget *field = number(panel, row);
  ASSERT_NE(field, nullptr) << row.toStdString();
  ASSERT_TRUE(field->isSheetMode());
  // The click opens the controller's text sheet, and the digits go to that sheet, not to the
  // field. For "10" it receives "1", then "10", so in-between values pass through the panel as
  // well.
  QTest::mouseClick(field->sheetValue(), Qt::LeftButton);
  ASSERT_TRUE(controller.editing().isTextSheetOpen());
  for (int i = 1; i <= digits.size(); ++i) {
    controller.editing().onTextSheetChanged(digits.left(i));
    settle();
  }
  controller.editing().commitTextSheet();
  settle();
}
inline void tap(QrCodePropertiesPanel *panel, const QString &row) {
  ui_widgets::SwitchWidget *control = toggle(panel, row);
  ASSERT_NE(control, nullptr) << row.toStdString();
  QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
  settle();
}

}  // namespace code_panel_driver
