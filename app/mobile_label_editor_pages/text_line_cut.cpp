/*
 * Wraps a text to a width and a number of lines, elides the last one, and keeps a label showing
 * the result. The label holds on to the full text and cuts from that on construction, resize and
 * font change, so words lost at a narrow width return at a wider one.
 */
#include "mobile_label_editor_pages/text_line_cut.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>

namespace {
constexpr int kCharsPerLine = 400;
}  // namespace

QString text_line_cut::cutToLines(const QString &text, const QFont &font, int width, int maxLines) {
  // Only what a few lines can show is laid out: a table cell may hold megabytes.
  const qsizetype shown = qsizetype(std::max(1, maxLines)) * kCharsPerLine;
  // With maxLines 2 at most 800 characters are kept; the added ellipsis marks the cut.
  QString flat = text.size() > shown ? text.left(shown) + QChar(0x2026) : text;
  // QTextLayout breaks at a line separator, not at '\n'. One character replaces one, so the
  // layout's offsets still fit flat.
  flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(flat, font);
  const QFontMetrics metrics(font);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    // The last allowed line takes all the remaining text, not just its own part, so elidedText()
    // can tell that more follows.
    if (lines.size() == maxLines - 1) {
      QString rest = flat.mid(line.textStart());
      rest.replace(QChar::LineSeparator, QLatin1Char(' '));
      lines << metrics.elidedText(rest.trimmed(), Qt::ElideRight, width);
      break;
    }
    lines << flat.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator).trimmed();
  }
  layout.endLayout();
  return lines.join(QLatin1Char('\n'));
}

LineCutLabel::LineCutLabel(QString text, int maxLines, QWidget *parent)
    : QLabel(parent), _full(std::move(text)), _maxLines(std::max(1, maxLines)) {
  setWordWrap(false);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  recut();
}

int LineCutLabel::heightForWidth(int width) const {
  const QString cut = text_line_cut::cutToLines(_full, font(), std::max(1, width), _maxLines);
  // An empty text still takes the height of one line.
  const int lines = cut.isEmpty() ? 1 : int(cut.count(QLatin1Char('\n'))) + 1;
  const QMargins m = contentsMargins();
  return lines * QFontMetrics(font()).lineSpacing() + m.top() + m.bottom();
}

QSize LineCutLabel::sizeHint() const {
  const int width = std::max(1, this->width());
  return {QLabel::sizeHint().width(), heightForWidth(width)};
}

void LineCutLabel::resizeEvent(QResizeEvent *event) {
  QLabel::resizeEvent(event);
  recut();
}

void LineCutLabel::changeEvent(QEvent *event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    recut();
  }
}

void LineCutLabel::recut() {
  const QMargins m = contentsMargins();
  const QString cut =
      text_line_cut::cutToLines(_full, font(), std::max(1, width() - m.left() - m.right()), _maxLines);
  // setText() can trigger a new layout and another resize, so an unchanged cut is not set again.
  if (cut != text()) {
    setText(cut);
  }
}
