/*
 * Lays out a label and a control in one grid, either side by side or with the control below. Each
 * resize measures the label text and the new width, stacks decides the form, and place moves both
 * widgets when that form changes. The form chosen last also sets the minimum height, so the two
 * sides of the layout stay in step.
 */
#include "mobile_label_editor_pages/print/mobile_print_row.h"

#include "shell/widgets/design_units.h"

#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>

MobilePrintRow::MobilePrintRow(const QString &label, QWidget *control, QWidget *parent)
    : QWidget(parent), _label(new QLabel(label, this)), _control(control), _grid(new QGridLayout(this)) {
  _label->setObjectName(QStringLiteral("printRowLabel"));
  _label->setStyleSheet(QStringLiteral("color: #BDBDBD;"));
  _control->setParent(this);
  _grid->setContentsMargins(0, 0, 0, 0);
  place(false);
}

// The row stacks only when it is strictly too narrow: at one pixel per unit a 100 px label needs
// 100 + 224 = 324 px, so 323 stacks and 324 does not.
bool MobilePrintRow::stacks(int labelWidth, int availableWidth, double units) {
  return labelWidth + (kControlWidth + kSpacing) * units > availableWidth;
}

QSize MobilePrintRow::minimumSizeHint() const {
  const QSize label = _label->minimumSizeHint();
  const QSize control = _control->minimumSizeHint().expandedTo(_control->sizeHint());
  const int height = _stacked ? label.height() + _grid->spacing() + control.height()
                              : std::max(label.height(), control.height());
  return QSize(std::max(label.width(), control.width()), height);
}

void MobilePrintRow::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const double units = ui_widgets::DesignUnits::of(this).w(1);
  const int labelWidth = _label->fontMetrics().horizontalAdvance(_label->text());
  place(stacks(labelWidth, event->size().width(), units));
}

void MobilePrintRow::place(bool stacked) {
  // _stacked starts out false, so _placed is what lets the constructor's place(false) through;
  // later calls with an unchanged form leave the grid alone.
  if (_placed && stacked == _stacked)
    return;
  _placed = true;
  _stacked = stacked;
  _grid->removeWidget(_label);
  _grid->removeWidget(_control);
  _grid->setColumnStretch(0, 0);
  _grid->setColumnStretch(1, 0);
  if (stacked) {
    _grid->addWidget(_label, 0, 0, Qt::AlignLeft);
    _grid->addWidget(_control, 1, 0, Qt::AlignRight);
    _grid->setColumnStretch(0, 1);
  } else {
    _grid->addWidget(_label, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    _grid->addWidget(_control, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
    _grid->setColumnStretch(0, 1);
  }
}

QLabel *mobilePrintSectionTitle(const QString &text, QWidget *parent) {
  auto *title = new QLabel(text, parent);
  title->setObjectName(QStringLiteral("printSectionTitle"));
  title->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 15px;"));
  return title;
}
