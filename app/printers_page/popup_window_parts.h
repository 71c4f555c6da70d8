#pragma once

#include "core/timer.h"
#include "printers/printer_entry.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;

#include <functional>

// Small parts of the printer list window: the busy spinner, the compatibility-mode
// button, a text followed by a link, and the printer picture.
namespace popup_window_parts {

// Rows of one height stacked top to bottom, as wide as the stack: a row added or
// removed at the end places that row alone (a box layout lays every row out again, so
// a list growing by one row at a time costs the square of its length).
class RowStack : public QWidget {
  Q_OBJECT

 public:
  RowStack(int rowHeight, QWidget *parent = nullptr);
  // Takes the row as the last one (it becomes a child of the stack).
  void append(QWidget *row);
  // The stack follows a row deleted from its end.
  void rowRemoved();
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void fitHeight();

  int _rowHeight;
  QList<QPointer<QWidget>> _rows;
};

// A small busy spinner (radius 10) turning on the clock seam.
class BusySpinner : public QWidget {
  Q_OBJECT

 public:
  explicit BusySpinner(QWidget *parent = nullptr);
  QSize sizeHint() const override { return QSize(24, 24); }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  core::Timer _tick;
  int _angle = 0;
};

// The compatibility-mode button, 244 x 28: the value shown is the one given when it
// was last set.
class CompatModeButton : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb Accent = 0xFFE77D1F;

  CompatModeButton(std::function<void()> onPressed, QWidget *parent = nullptr);
  void setOn(bool on);
  bool isOn() const { return _on; }
  QString text() const;
  QSize sizeHint() const override { return QSize(244, 28); }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  std::function<void()> _onPressed;
  bool _on = false;
};

// One or two centred lines, width wide: text in grey directly followed by a link in
// the link colour; pressing the link (on the way down) calls onLink.
class LinkedText : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb LinkColor = 0xFF5B9BF5;

  LinkedText(QString text, QString link, int width, int maxLines, std::function<void()> onLink,
             QWidget *parent = nullptr);
  const QString &text() const { return _text; }
  const QString &link() const { return _link; }
  // Where the link is drawn.
  QList<QRectF> linkRects() const { return _linkRects; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void layoutText();

  QString _text;
  QString _link;
  int _width;
  int _maxLines;
  std::function<void()> _onLink;
  QList<QRectF> _linkRects;
  int _lines = 1;
};

// Draws the printer picture of an asset path into box; a picture that is not there
// (the maker's model pictures are not shipped here) is drawn as a generic printer.
void paintPrinterPicture(QPainter &painter, const QString &asset, const QRectF &box);

// Where a printer line of the windows' lists puts its parts: the picture's rounded box
// (the picture 5 pixels inside it), the widths of the name (13 points, weight 500) and
// of the grey message line under it (12 points), and the divider under the row.
struct PrinterLineLayout {
  QRectF pictureBox;
  qreal nameWidth = 200;
  qreal messageWidth = 180;
  qreal nameLetterSpacing = 0;
  QRectF divider;
};
// Paints the picture, name, message line and divider of the entry's printer.
void paintPrinterLine(QPainter &painter, const PrinterEntry &entry, const PrinterLineLayout &layout);

// Starts painting a tickable row that grows about its bottom-right corner: scales the
// painter by scale, fills the row's rounded back while ticked and, while the row grows,
// draws the disc of its marker (a child widget, which cannot scale itself).
void beginGrowingRow(QPainter &painter, const QRectF &row, qreal scale, bool ticked, const QRectF &markerBox,
                     const QColor &markerDisc);

// The style sheet of the windows' scrolling lists: a slim dark handle, no arrows.
QString slimListStyle();
// A scrolling list on the window's card: frameless, no horizontal bar, the content as
// wide as the list, nothing filled behind it, in the slim style. The content is the
// caller's to set.
QScrollArea *slimList(QWidget *parent);

}  // namespace popup_window_parts
