/*
 * Builds the headings, captions, drop-downs, fields and rows that a panel stacks into the column
 * from panelColumn, each made without a parent and given one when a layout takes it in.
 */
#include "label_editor/views/data_linking/link_panel_rows.h"

#include "core/text_model.h"
#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace link_panel_rows {

QVBoxLayout *panelColumn(QWidget &panel) {
  panel.setAttribute(Qt::WA_StyledBackground);
  // The object name is read once, here, so it must be set before the call; the id selector keeps
  // the colour from spreading to child widgets.
  panel.setStyleSheet(QStringLiteral("QWidget#%1 { background: #2F2E2D; }").arg(panel.objectName()));
  auto *column = new QVBoxLayout(&panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  return column;
}

void addHeading(QVBoxLayout &column, const QString &caption) {
  column.addWidget(new SubTitle(caption, Inset, 0));
  column.addSpacing(8);
}

LabelEditorDropDown *picker(const QStringList &entries, int selected, std::function<void(int)> onPick,
                            int width) {
  LabelEditorDropDownOptions options;
  options.initialSelectedIndex = selected;
  options.marginLeft = Inset;
  return new LabelEditorDropDown(entries, std::move(onPick), RowHeight, width, options);
}

QLineEdit *boundField(ui_widgets::TextModel *text, int width) {
  auto *field = new QLineEdit(text ? text->text() : QString());
  field->setFixedSize(width, RowHeight);
  field->setFont(ui_widgets::uiFont(12));
  // Model changes reach the field, but typed edits are not written back here. Skipping an equal
  // value keeps setText from moving the caret to the end.
  if (text)
    QObject::connect(text, &ui_widgets::TextModel::textChanged, field, [field](const QString &value) {
      if (field->text() != value)
        field->setText(value);
    });
  return field;
}

QLabel *caption(const QString &text) {
  auto *label = new QLabel(text);
  label->setFont(ui_widgets::uiFont(12));
  label->setStyleSheet(QStringLiteral("color: #F2F2F2;"));
  return label;
}

QWidget *row(QHBoxLayout *&row) {
  auto *holder = new QWidget();
  // The caller's pointer is overwritten with the new layout, which holder owns.
  row = new QHBoxLayout(holder);
  row->setContentsMargins(Inset, 0, 0, 0);
  row->setSpacing(8);
  return holder;
}

}  // namespace link_panel_rows
