#pragma once

// A tip's message on its card: the box grows with the text from the card's own height
// up to a limit, and beyond it the whole text scrolls inside the box, so that no line
// of a tip is ever cut off.

#include <QRectF>
#include <QString>
#include <QStringList>

class QAbstractScrollArea;
class QFont;
class QPainter;
class QWidget;

namespace shell {

// The lines of a message wrapped to width, an empty one for each empty paragraph.
QStringList messageLines(const QString &text, const QFont &font, qreal width);
qreal messageLineHeight(const QFont &font);
// The height the message takes when wrapped to width (line height 1.5, a blank line
// for each empty paragraph), as paintMessage draws it.
qreal messageTextHeight(const QString &text, qreal width, qreal pixelSize = 14);

class TipMessage {
 public:
  TipMessage(QString text, qreal width, qreal minHeight, qreal maxHeight);

  // How much higher than minHeight the box, and so the card, is.
  qreal growth() const { return _boxHeight - _minHeight; }
  qreal boxHeight() const { return _boxHeight; }
  qreal textHeight() const { return _textHeight; }
  bool scrolls() const { return _textHeight > _boxHeight; }

  // Called from the card's layout: puts the scrolling view, made on first use, in the
  // box. Without scrolling nothing is made.
  void place(QWidget *card, const QRectF &box);
  // Called from the card's paint: the text in the box, unless it scrolls.
  void paint(QPainter &painter, const QRectF &box) const;
  // The scrolling view; null while the text fits.
  QAbstractScrollArea *scroller() const { return _scroller; }

 private:
  QString _text;
  qreal _width;
  qreal _minHeight;
  qreal _boxHeight;
  qreal _textHeight;
  QAbstractScrollArea *_scroller = nullptr;  // a child of the card
};

}  // namespace shell
