/*
 * Shortens a line to the label's width, starting from the full text on each resize.
 */
#include "mobile_label_editor_pages/panels/elided_line_label.h"

#include <algorithm>

ElidedLineLabel::ElidedLineLabel(QString text, QWidget *parent) : QLabel(parent), _full(std::move(text)) {
  // Ignoring the width hint stops long text from widening the row.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setMinimumWidth(0);
  setToolTip(_full);
  setAccessibleName(_full);
  setText(_full);
}

void ElidedLineLabel::resizeEvent(QResizeEvent *event) {
  QLabel::resizeEvent(event);
  setText(fontMetrics().elidedText(_full, Qt::ElideRight, std::max(0, width())));
}
