/*
 * Sets up an editor without its canvas, shows the property sidebar for it in a window 277 wide,
 * and puts elements on its label. The constructor fixes the label's place by hand, and the add
 * methods place elements relative to it. Language flag and overlay root are global, so the
 * destructor puts the flag back and clears the root, and instances should follow one another. The
 * editor outlives the window and the sidebar in it, as members are destroyed in reverse order.
 */
#include "sidebar_window.h"

#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/repositories/font_repository.h"
#include "label_editor/views/sidebar/widget_detail_tree.h"
#include "link/globals.h"
#include "shell/overlay_controllers.h"

#include <QVBoxLayout>

#include <nlohmann/json.hpp>

SidebarWindow::SidebarWindow(int height) : _previousLanguage(globals::isNonChineseLanguage) {
  globals::isNonChineseLanguage = true;
  window.setObjectName(QStringLiteral("sidebarWindow"));
  window.setStyleSheet(QStringLiteral("QWidget#sidebarWindow { background: #262524; }"));
  window.setAttribute(Qt::WA_StyledBackground);
  window.resize(277, height);
  auto *column = new QVBoxLayout(&window);
  column->setContentsMargins(0, 0, 0, 0);
  LabelSettingsManager *settings = editor.settingsManager();
  settings->laidOutDesignAreaSize = QSizeF(canvas_units::designAreaSize, canvas_units::designAreaSize);
  // Half the label's size, converted from millimetres, is taken off the centre, so the label sits
  // in the middle of the canvas.
  settings->laidOutLabelPosition =
      QPointF(canvas_units::centre - settings->labelWidth * canvas_units::perMm / 2,
              canvas_units::centre - settings->labelHeight * canvas_units::perMm / 2);
  host = new WidgetDetailTree(&editor, &window);
  column->addWidget(host);
  window.show();
  shell::overlay_host::setRoot(&window);
}

SidebarWindow::~SidebarWindow() {
  shell::overlay_host::setRoot(nullptr);
  globals::isNonChineseLanguage = _previousLanguage;
}

WidgetSpecificController *SidebarWindow::add(LabelWidgetType kind, const QString &uuid) {
  const QPointF label = editor.settingsManager()->getLabelPosition();
  nlohmann::ordered_json values = {
      {"width", 240}, {"height", 120}, {"xPos", label.x() + 40}, {"yPos", label.y() + 40}};
  return editor.addLabelItem(ElementFactory::create(kind, &editor, uuid),
                             nlohmann::ordered_json{{"uuid", uuid.toStdString()}, {"values", values}});
}

// Only the position in the element's own entry is overwritten; size and other values stay as the
// kind sets them.
WidgetSpecificController *SidebarWindow::addWithOwnDefaults(LabelWidgetType kind, const QString &uuid) {
  auto made = ElementFactory::create(kind, &editor, uuid);
  nlohmann::ordered_json entry = made->returnCopyValues();
  const QPointF label = editor.settingsManager()->getLabelPosition();
  entry["values"]["xPos"] = label.x() + 40;
  entry["values"]["yPos"] = label.y() + 40;
  return editor.addLabelItem(made, entry);
}

TextWidgetController *SidebarWindow::addText() {
  // A fixed list, set before the text exists, so the font choice does not depend on the fonts
  // installed.
  editor.settingsManager()->fontRepository().fontFamilies = {"Inter", "Noto Sans", "Noto Serif"};
  return qobject_cast<TextWidgetController *>(add(LabelWidgetType::text, "text"));
}

RfidWidgetController *SidebarWindow::addRfid() {
  auto rfid = std::make_shared<RfidWidgetController>(&editor, QStringLiteral("rfid"));
  editor.addLabelItem(rfid, rfid->returnCopyValues());
  // The editor's share keeps the element alive once the local one is gone.
  return rfid.get();
}
