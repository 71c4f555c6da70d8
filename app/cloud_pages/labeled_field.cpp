/*
 * Stacks a label over a child widget in a fixed-width column and tidies the label text before
 * cutting it to that width.
 */
#include "cloud_pages/labeled_field.h"

#include "shell/widgets/ui_style.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace cloud_pages {

LabeledField::LabeledField(const QString &label, QWidget *child, int gap, int width, QWidget *parent)
    : QWidget(parent), _label(new QLabel(this)), _child(child) {
  setFixedWidth(width);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, gap);
  column->setSpacing(5);
  const QFont font = ui_widgets::uiFont(13);
  _label->setFont(font);
  _label->setStyleSheet(QStringLiteral("color: white;"));
  // The colon is added before the cut, so a label that is too long ends in the ellipsis and loses
  // its colon.
  _label->setText(
      QFontMetrics(font).elidedText(normalizeLabel(label) + QLatin1Char(':'), Qt::ElideRight, width));
  column->addWidget(_label);
  child->setParent(this);
  column->addWidget(child);
}

QString LabeledField::normalizeLabel(const QString &label) {
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  // Blanks at the ends shrink to one before the trim removes them: a line break inside "New\n
  // name" leaves "New name".
  return QString(label).replace(spaces, QStringLiteral(" ")).trimmed();
}

QString LabeledField::shownLabel() const {
  return _label->text();
}

}  // namespace cloud_pages
