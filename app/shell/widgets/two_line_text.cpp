/*
 * Fits a button's text into the width its layout gives, trying one line, then two, then an
 * ellipsis. The button keeps the unbroken text in _whole and works out the displayed version from
 * it after a resize or a new text, so a break made at one width can be undone at another.
 */
#include "shell/widgets/two_line_text.h"

#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace ui_widgets {

QString textOnTwoLines(const QString &text, const QFontMetrics &metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) {
    return text;
  }
  QString best;
  int bestWidth = 0;
  for (qsizetype at = text.indexOf(QLatin1Char(' ')); at > 0; at = text.indexOf(QLatin1Char(' '), at + 1)) {
    const QString first = text.left(at);
    const QString second = text.mid(at + 1);
    const int wider = std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
    // At width 70 a split of 30 and 80 is passed over and one of 50 and 60 is kept; a tie keeps
    // the earlier blank.
    if (wider <= width && (best.isEmpty() || wider < bestWidth)) {
      best = first + QLatin1Char('\n') + second;
      bestWidth = wider;
    }
  }
  return best.isEmpty() ? metrics.elidedText(text, Qt::ElideRight, width) : best;
}

int widestLine(const QString &text, const QFontMetrics &metrics) {
  int widest = 0;
  for (const QString &line : text.split(QLatin1Char('\n'))) {
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  return widest;
}

TwoLineButton::TwoLineButton(const QString &text, QWidget *parent) : QPushButton(text, parent), _whole(text) {
  // The layout decides the width; the height follows the lines the text takes.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void TwoLineButton::setWholeText(const QString &text) {
  _whole = text;
  fit();
}

void TwoLineButton::resizeEvent(QResizeEvent *event) {
  QPushButton::resizeEvent(event);
  fit();
}

void TwoLineButton::fit() {
  QStyleOptionButton option;
  initStyleOption(&option);
  // What the frame and its padding leave of the width for the text.
  const QSize frame = style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), this);
  const QString shown = textOnTwoLines(_whole, fontMetrics(), std::max(1, width() - frame.width()));
  // Unchanged text ends here, so the relayout that updateGeometry asks for, which may resize the
  // button and call fit again, settles.
  if (shown != text()) {
    setText(shown);
    updateGeometry();  // one line or two: another height
  }
}

}  // namespace ui_widgets
