/*
 * Keeps a linear code's setting controls in step with the code by deleting the old ones and
 * building new ones. The code's changed signal reaches refresh() through _refresh, refresh() holds
 * back while a list is open, and rebuild() lets a temporary section builder fill _column and then
 * copies its rows. Those recorded names are what rowNames() and row() work from.
 */
#include "label_editor/views/sidebar/barcode1d_panel.h"

#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/views/sidebar/barcode1d_sections.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/element_panel_builder.h"
#include "label_editor/views/sidebar/list_holders.h"
#include "label_editor/views/sidebar/side_bar_frame.h"

#include <QVBoxLayout>

Barcode1DPanel::Barcode1DPanel(Barcode1DController *code, QWidget *parent) : QWidget(parent), _code(code) {
  setObjectName(QStringLiteral("Barcode1DPanel"));
  setFixedWidth(SideBarSectionTitle::Width);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(10);
  _refresh = new CoalescedRefresh([this] { refresh(); }, this);
  if (code)
    connect(code, &WidgetSpecificController::changed, _refresh, &CoalescedRefresh::schedule);
  rebuild();
}

Barcode1DPanel::~Barcode1DPanel() = default;

const std::vector<LabelWidgetType> &Barcode1DPanel::kinds() {
  return SideBarHeader::linearKindOrder();
}

QStringList Barcode1DPanel::rowNames() const {
  QStringList names;
  for (const Barcode1DSectionRow &row : _rows)
    names.append(row.name);
  return names;
}

QWidget *Barcode1DPanel::row(const QString &name) const {
  for (const Barcode1DSectionRow &row : _rows)
    if (row.name == name)
      return row.widget;
  return nullptr;
}

void Barcode1DPanel::refresh() {
  if (!_code)
    return;
  // Built anew when the open list has gone: a list under the pointer is not replaced.
  const QList<LabelEditorDropDown *> shown = findChildren<LabelEditorDropDown *>();
  // The search covers nested children too, so an open list inside a row also holds the rebuild
  // back.
  if (refreshWhenListClosed({shown.begin(), shown.end()}, *_refresh))
    return;
  rebuild();
}

void Barcode1DPanel::rebuild() {
  // Deleting a control also takes it out of _column. Pointers got earlier from rows() or row()
  // dangle afterwards and must be looked up again.
  for (const Barcode1DSectionRow &row : _rows)
    delete row.widget;
  _rows.clear();
  if (!_code)
    return;
  Barcode1DSectionBuilder builder(*_code, this, _column);
  barcode1d_sections::build(*_code, builder);
  _rows = builder.rows();
  // The layout counts a hidden widget as empty, so the rows are shown before adjustSize() measures
  // the column.
  for (const Barcode1DSectionRow &row : _rows)
    row.widget->show();
  adjustSize();
}

QWidget *Barcode1DPanel::buildPanel(WidgetSpecificController &element, QWidget *parent) {
  ElementPanelParts parts;
  if (auto *code = qobject_cast<Barcode1DController *>(&element))
    parts.ownSettings = new Barcode1DPanel(code);
  return ElementPanelBuilder::build(element, parts, parent);
}
