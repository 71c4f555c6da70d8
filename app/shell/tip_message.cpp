#include "shell/tip_message.h"

#include "shell/dialog_tips.h"
#include "shell/widgets/ui_style.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

// The whole message in a viewport that scrolls by whole pixels.
class ScrollingTipText final : public QAbstractScrollArea {
 public:
  ScrollingTipText(QString text, qreal width, qreal textHeight, QWidget *parent)
      : QAbstractScrollArea(parent), _text(std::move(text)), _width(width), _textHeight(textHeight) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral(
        "QAbstractScrollArea { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #6B6A69; border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
  }

 protected:
  void resizeEvent(QResizeEvent *event) override {
    QAbstractScrollArea::resizeEvent(event);
    // The viewport takes its new size only after this: without a frame or a
    // horizontal bar it is as high as the view.
    const int shown = height();
    verticalScrollBar()->setPageStep(shown);
    verticalScrollBar()->setSingleStep(14);
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(_textHeight)) - shown));
  }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(viewport());
    const qreal top = -verticalScrollBar()->value();
    painter.setClipRect(viewport()->rect());
    paintMessage(painter, _text, QRectF(0, top, _width, _textHeight));
  }

 private:
  QString _text;
  qreal _width;
  qreal _textHeight;
};

}  // namespace

QStringList messageLines(const QString &text, const QFont &font, qreal width) {
  QStringList lines;
  for (const QString &paragraph : QString(text).replace("\r\n", "\n").split('\n')) {
    QTextLayout layout(paragraph, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      lines << paragraph.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    if (paragraph.isEmpty()) {
      lines << QString();
    }
  }
  return lines;
}

qreal messageLineHeight(const QFont &font) {
  return QFontMetricsF(font).height() * 1.5;
}

qreal messageTextHeight(const QString &text, qreal width, qreal pixelSize) {
  const QFont font = ui_widgets::uiFont(pixelSize);
  return messageLines(text, font, width).size() * messageLineHeight(font);
}

TipMessage::TipMessage(QString text, qreal width, qreal minHeight, qreal maxHeight)
    : _text(std::move(text)),
      _width(width),
      _minHeight(minHeight),
      _textHeight(messageTextHeight(_text, width)) {
  _boxHeight = std::clamp(std::ceil(_textHeight), minHeight, maxHeight);
}

void TipMessage::place(QWidget *card, const QRectF &box) {
  if (!scrolls()) {
    return;
  }
  if (!_scroller) {
    _scroller = new ScrollingTipText(_text, _width, _textHeight, card);
    _scroller->show();
  }
  // The bar sits in a margin of its own right of the text.
  _scroller->setGeometry(box.adjusted(0, 0, 10, 0).toAlignedRect());
}

void TipMessage::paint(QPainter &painter, const QRectF &box) const {
  if (!scrolls()) {
    paintMessage(painter, _text, box);
  }
}

}  // namespace shell
