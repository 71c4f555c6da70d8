/*
 * Builds the window parent, style sheet and layout pieces that the image element's dialogs share.
 */
#include "label_editor/views/elements/media_modal.h"

#include "shell/overlay_controllers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace media_modal {

QWidget *dialogParent() {
  // The overlay host's window wins; the fallback is the active window, which Qt reports as null
  // when the application has none, and the dialog is then without a parent.
  if (QWidget *root = shell::overlay_host::slotOneWindow())
    return root;
  return QApplication::activeWindow();
}

QString dialogStyle() {
  // The orange rule matches the object name, so a button gets it only when it is named "confirm",
  // and only while it is enabled.
  return QStringLiteral(
      "QDialog { background: #2F2E2D; }"
      "QLabel { color: #E6E6E6; background: transparent; }"
      "QCheckBox { color: #E6E6E6; }"
      "QPushButton { color: #E6E6E6; background: #3A3938; border: 1px solid #5C5B5A; border-radius: 4px;"
      " padding: 4px 14px; }"
      "QPushButton:disabled { color: #757575; background: #464442; }"
      "QPushButton#confirm:enabled { background: #E77D1F; border-color: #E77D1F; }"
      "QScrollArea { background: transparent; border: none; }");
}

QFrame *divider() {
  // Has no parent yet; the layout it is added to gives it one.
  auto *line = new QFrame();
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: #5C5B5A;"));
  return line;
}

DialogBar bar(QWidget *parent, int height) {
  auto *widget = new QWidget(parent);
  widget->setFixedHeight(height);
  auto *row = new QHBoxLayout(widget);
  row->setContentsMargins(16, 0, 16, 0);
  return {widget, row};
}

QLabel *titleLabel(const QString &text, QWidget *parent) {
  auto *title = new QLabel(text, parent);
  QFont bold = title->font();
  bold.setPixelSize(15);
  bold.setBold(true);
  title->setFont(bold);
  return title;
}

}  // namespace media_modal
