/*
 * Draws the list's small widgets and row parts by hand with QPainter. LinkedText runs the same
 * layout function for measuring and for painting, so both break the lines in the same places.
 * RowStack places a row by its index times the row height and derives its own height from the row
 * count, without a layout. The free painting functions work on the caller's painter and do not
 * restore it, so pen, brush, font and transform stay as they were last set.
 */
#include "printers_page/popup_window_parts.h"

#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printers/printer_display_fields.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTextLayout>
#include <QtMath>

#include <memory>

namespace popup_window_parts {

BusySpinner::BusySpinner(QWidget *parent) : QWidget(parent) {
  setFixedSize(24, 24);
  _tick.setInterval(50);
  // Twelve ticks of 30 degrees make one turn, about 600 ms at 50 ms a tick; the modulo keeps the
  // angle between 0 and 330.
  connect(&_tick, &core::Timer::timeout, this, [this] {
    _angle = (_angle + 30) % 360;
    update();
  });
}

// The timer runs only between show and hide, so a hidden spinner asks for no repaints. The angle
// is kept, and the turn goes on from where it stopped.
void BusySpinner::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  _tick.start();
}

void BusySpinner::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  _tick.stop();
}

void BusySpinner::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The inset of 2 leaves room for the pen, which reaches 1.25 pixels outside the circle.
  const QRectF circle(2, 2, 20, 20);
  painter.setPen(QPen(QColor(255, 255, 255, 40), 2.5));
  painter.drawEllipse(circle);
  painter.setPen(QPen(QColor::fromRgba(ui_widgets::colors::orange), 2.5, Qt::SolidLine, Qt::RoundCap));
  // Qt counts arc angles in sixteenths of a degree, counter-clockwise. The minus sign therefore
  // makes the spinner turn clockwise: after one tick the arc starts at -480 and spans 1600, which
  // is 100 degrees.
  painter.drawArc(circle, -_angle * 16, 100 * 16);
}

CompatModeButton::CompatModeButton(std::function<void()> onPressed, QWidget *parent)
    : QWidget(parent), _onPressed(std::move(onPressed)) {
  setFixedSize(244, 28);
  setCursor(Qt::PointingHandCursor);
}

// The only place where the shown state changes: a press merely calls the callback, so the owner
// has to call this for the button to switch.
void CompatModeButton::setOn(bool on) {
  _on = on;
  update();
}

QString CompatModeButton::text() const {
  return i18n::tr(_on ? QStringLiteral("compatibilityModeOn") : QStringLiteral("compatibilityMode"));
}

void CompatModeButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Pulled in by half a pixel so that the outline, 1 pixel wide, lies on whole pixels and inside
  // the widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QColor accent = QColor::fromRgba(Accent);
  const QColor grey(0x8E, 0x8E, 0x8E);
  QPainterPath path;
  path.addRoundedRect(box, 6, 6);
  if (_on) {
    QColor faint = accent;
    faint.setAlphaF(0.12);
    painter.fillPath(path, faint);
  }
  painter.setPen(QPen(_on ? accent : grey, 1));
  painter.drawPath(path);

  const QFont font = ui_widgets::uiFont(12);
  const QFontMetricsF metrics(font);
  const QString label = text();
  const qreal iconSize = 14;
  // Icon, gap and label are centred as one group: a label 80 wide gives a total of 100 and a left
  // edge of (244 - 100) / 2 = 72.
  const qreal total = iconSize + 6 + metrics.horizontalAdvance(label);
  const qreal left = (width() - total) / 2;
  const QRectF icon(left, (height() - iconSize) / 2, iconSize, iconSize);
  if (_on) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawEllipse(icon);
    QPainterPath check;
    // Inside the 14-pixel disc the tick runs from (3.5, 7) down to (6, 10) and up to (10.8, 4).
    check.moveTo(icon.left() + 3.5, icon.center().y());
    check.lineTo(icon.left() + 6, icon.bottom() - 4);
    check.lineTo(icon.right() - 3.2, icon.top() + 4);
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
  } else {
    painter.setPen(QPen(grey, 1.2));
    painter.setBrush(Qt::NoBrush);
    // Drawn half a pen width further in, so the ring's outer edge is as large as the filled disc
    // and the icon keeps its size when the state changes.
    painter.drawEllipse(icon.adjusted(0.6, 0.6, -0.6, -0.6));
  }
  painter.setFont(font);
  painter.setPen(_on ? QColor(Qt::white) : grey);
  painter.drawText(QRectF(icon.right() + 6, 0, width() - icon.right() - 6, height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
}

// Accepts every press, so none reaches the parent widget, but acts on the left button alone, and
// on the way down rather than on release.
void CompatModeButton::mousePressEvent(QMouseEvent *event) {
  event->accept();
  if (event->button() == Qt::LeftButton && _onPressed) {
    _onPressed();
  }
}

LinkedText::LinkedText(QString text, QString link, int width, int maxLines, std::function<void()> onLink,
                       QWidget *parent)
    : QWidget(parent),
      _text(std::move(text)),
      _link(std::move(link)),
      _width(width),
      _maxLines(maxLines),
      _onLink(std::move(onLink)) {
  // Without tracking, Qt sends move events only while a button is held, and the hand cursor would
  // not appear on hover.
  setMouseTracking(true);
  // Has to come before resize(): sizeHint() reads the line count that this sets.
  layoutText();
  resize(sizeHint());
}

QSize LinkedText::sizeHint() const {
  const QFontMetricsF metrics(ui_widgets::uiFont(12));
  // The height follows the lines actually shown, rounded up, with 2 pixels to spare: two lines of
  // 14.5 pixels give 29 + 2 = 31.
  return QSize(_width, qCeil(metrics.height() * _lines) + 2);
}

void LinkedText::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutText();
}

namespace {

// The text followed by the link, in grey and the link colour, laid out in centred
// lines of width.
std::unique_ptr<QTextLayout> linkedTextLayout(const QString &text, const QString &link, int width) {
  const QFont font = ui_widgets::uiFont(12);
  auto layout = std::make_unique<QTextLayout>(text + link, font);
  QTextOption option(Qt::AlignHCenter);
  // Breaks between words where it can and inside a word that is wider than the line, so a long
  // address cannot run past the width.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout->setTextOption(option);
  QTextCharFormat textFormat;
  textFormat.setForeground(QColor(0x9B, 0x9B, 0x9A));
  QTextCharFormat linkFormat;
  linkFormat.setForeground(QColor::fromRgba(LinkedText::LinkColor));
  // Format ranges count characters of the joined string: a text of 10 and a link of 4 give the
  // ranges 0 to 9 and 10 to 13.
  const int linkStart = static_cast<int>(text.size());
  layout->setFormats({QTextLayout::FormatRange{0, linkStart, textFormat},
                      QTextLayout::FormatRange{linkStart, static_cast<int>(link.size()), linkFormat}});
  layout->beginLayout();
  const QFontMetricsF metrics(font);
  int count = 0;
  // createLine() returns an invalid line once the text is used up. Lines are spaced by the font's
  // metric height, the same measure sizeHint() multiplies by the line count.
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, count * metrics.height()));
    ++count;
  }
  layout->endLayout();
  return layout;
}

}  // namespace

// Recomputes the line count and the link's hit boxes. The count is held between 1 and _maxLines,
// so the widget keeps at least one line of height; the part of a link on a line beyond the limit
// gets no box.
void LinkedText::layoutText() {
  const auto layout = linkedTextLayout(_text, _link, _width);
  const int linkStart = static_cast<int>(_text.size());
  _linkRects.clear();
  _lines = qMax(1, qMin(layout->lineCount(), _maxLines));
  for (int i = 0; i < _lines && i < layout->lineCount(); ++i) {
    const QTextLine line = layout->lineAt(i);
    // The link's share of this line, as one box per line it touches. With a link at 10 to 18 and a
    // first line covering 0 to 12, the boxes span 10 to 12 here and 12 to 18 on the next line; a
    // line before the link has from >= to and adds none.
    const int from = qMax(linkStart, line.textStart());
    const int to = line.textStart() + line.textLength();
    if (from < to) {
      const qreal x1 = line.cursorToX(from);
      const qreal x2 = line.cursorToX(to);
      _linkRects << QRectF(line.position().x() + x1, line.position().y(), x2 - x1, line.height());
    }
  }
}

void LinkedText::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const auto layout = linkedTextLayout(_text, _link, _width);
  painter.setPen(QColor(0x9B, 0x9B, 0x9A));
  // Lines past the limit are left out without an ellipsis.
  for (int i = 0; i < layout->lineCount() && i < _maxLines; ++i) {
    layout->lineAt(i).draw(&painter, QPointF((width() - _width) / 2.0, 0));
  }
}

void LinkedText::mousePressEvent(QMouseEvent *event) {
  event->accept();
  for (const QRectF &box : _linkRects) {
    // The box is 2 pixels larger on each side to make the press easier. Grown boxes of
    // neighbouring lines can overlap, so the return keeps one press from calling onLink twice.
    if (box.adjusted(-2, -2, 2, 2).contains(event->position()) && _onLink) {
      _onLink();
      return;
    }
  }
}

void LinkedText::mouseMoveEvent(QMouseEvent *event) {
  bool overLink = false;
  for (const QRectF &box : _linkRects) {
    overLink = overLink || box.contains(event->position());
  }
  setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

RowStack::RowStack(int rowHeight, QWidget *parent) : QWidget(parent), _rowHeight(rowHeight) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Tells Qt that the contents stay fixed to the top-left corner, so growing the stack repaints
  // only the newly exposed part.
  setAttribute(Qt::WA_StaticContents);
  fitHeight();
}

void RowStack::append(QWidget *row) {
  // Qt hides a widget when its parent changes, and nothing here shows it again: a row added to a
  // stack already on screen needs show() from the caller.
  row->setParent(this);
  // The index is the count before the append: with rows 50 high, the third row lands at y = 100.
  row->setGeometry(0, int(_rows.size()) * _rowHeight, width(), _rowHeight);
  _rows.append(row);
  fitHeight();
}

void RowStack::rowRemoved() {
  // A QPointer turns null when its row is destroyed, so call this after the deletion itself. Only
  // nulls at the end are dropped: with the middle of three rows deleted the stack keeps three
  // heights, and when the last one goes too it shrinks to one.
  while (!_rows.isEmpty() && _rows.last().isNull()) {
    _rows.removeLast();
  }
  fitHeight();
}

QSize RowStack::sizeHint() const {
  return QSize(0, int(_rows.size()) * _rowHeight);
}

void RowStack::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // A row added changes the height alone: the rows above it stay where they are.
  if (event->size().width() == event->oldSize().width()) {
    return;
  }
  for (qsizetype i = 0; i < _rows.size(); ++i) {
    if (_rows[i]) {
      _rows[i]->setGeometry(0, int(i) * _rowHeight, width(), _rowHeight);
    }
  }
}

// Must follow every change of _rows, since both the fixed height and the size hint come from the
// row count.
void RowStack::fitHeight() {
  setFixedHeight(int(_rows.size()) * _rowHeight);
  updateGeometry();
}

// Tries the asset first and falls through to the generic printer when the path does not resolve,
// the SVG cannot be painted or the picture does not load.
void paintPrinterPicture(QPainter &painter, const QString &asset, const QRectF &box) {
  const QString file = ui_widgets::resolveAsset(asset);
  if (!file.isEmpty()) {
    if (file.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
      if (ui_widgets::paintIcon(painter, asset, box, QColor())) {
        return;
      }
    } else {
      // Decoded once: a list of many printers paints the same picture in every row at
      // every frame of their growth.
      QPixmap picture;
      // The resolved file path is the cache key. A failed load is not cached, so it is tried again
      // at the next paint.
      if (!QPixmapCache::find(file, &picture) && picture.load(file)) {
        QPixmapCache::insert(file, picture);
      }
      if (!picture.isNull()) {
        // Stretches the whole picture over box; its proportions are kept only if box has the same
        // ones.
        painter.drawPixmap(box, picture, QRectF(picture.rect()));
        return;
      }
    }
  }
  ui_widgets::paintIcon(painter, QStringLiteral("assets/printers/printer_generic.svg"), box, QColor());
}

void beginGrowingRow(QPainter &painter, const QRectF &row, qreal scale, bool ticked, const QRectF &markerBox,
                     const QColor &markerDisc) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(0.99);
  const QPointF corner = row.bottomRight();
  // Scaling between the two translations keeps the bottom-right corner in place: with the corner
  // at (200, 50) and a scale of 0.5, the point (0, 0) lands at (100, 25). The transform stays on
  // the painter, so what the caller draws next grows with the row.
  painter.translate(corner);
  painter.scale(scale, scale);
  painter.translate(-corner);
  if (ticked) {
    QPainterPath back;
    back.addRoundedRect(row, 8, 8);
    painter.fillPath(back, QColor(0x3F, 0x4A, 0x59));
  }
  if (scale < 1) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(markerDisc);
    painter.drawEllipse(markerBox);
  }
}

// The text heights are fixed, with the name at y 9 to 29 and the message at 29 to 47, so the
// painter's origin must be the row's top and the layout must use the row's coordinates.
void paintPrinterLine(QPainter &painter, const PrinterEntry &entry, const PrinterLineLayout &layout) {
  QPainterPath box;
  box.addRoundedRect(layout.pictureBox, 8, 8);
  painter.fillPath(box, QColor(0x3F, 0x3E, 0x3D));
  paintPrinterPicture(painter, printer_display_fields::printerDisplayIcon(entry),
                      layout.pictureBox.adjusted(5, 5, -5, -5));

  const qreal textLeft = layout.pictureBox.right() + 12;
  QFont nameFont = ui_widgets::uiFont(13, 500);
  if (layout.nameLetterSpacing != 0) {
    // Set before the metrics are taken, so that the shortening of the name counts the extra
    // spacing.
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, layout.nameLetterSpacing);
  }
  painter.setFont(nameFont);
  painter.setPen(Qt::white);
  const QString name = QFontMetrics(nameFont).elidedText(printer_display_fields::printerDisplayName(entry),
                                                         Qt::ElideRight, int(layout.nameWidth));
  painter.drawText(QRectF(textLeft, 9, layout.nameWidth, 20),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
  const QFont messageFont = ui_widgets::uiFont(12);
  painter.setFont(messageFont);
  painter.setPen(QColor(0x9B, 0x9B, 0x9A));
  const QString message = QFontMetrics(messageFont)
                              .elidedText(printer_display_fields::printerDisplayMessage(entry),
                                          Qt::ElideRight, int(layout.messageWidth));
  painter.drawText(QRectF(textLeft, 29, layout.messageWidth, 18),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, message);
  painter.fillRect(layout.divider, QColor(0x46, 0x44, 0x42));
}

QString slimListStyle() {
  return QStringLiteral(
      "QScrollArea { background: transparent; }"
      "QScrollBar:vertical { background: transparent; width: 6px; margin: 4px 2px 4px 0; }"
      "QScrollBar::handle:vertical { background: #5C5B5A; border-radius: 2px; min-height: 30px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }");
}

QScrollArea *slimList(QWidget *parent) {
  auto *scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The list sets the content's width to that of its viewport, so the content needs only a height
  // of its own.
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(slimListStyle());
  scroll->viewport()->setAutoFillBackground(false);
  return scroll;
}

}  // namespace popup_window_parts
