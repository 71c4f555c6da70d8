/*
 * Paints the bar's settings button and the drop-down menu, both by hand with QPainter. The button
 * only reports a press through its callback. The menu is a child as large as its window, with the
 * visible list as a rectangle inside it, so presses beside the list reach it too and can close it.
 * Painting, hovering and picking all take their rows from rowRect(), which keeps what is drawn and
 * what is hit the same.
 */
#include "visual_check_pages/settings_menu.h"

#include "visual_check_pages/region_menu_icons.h"

#include "i18n/app_localization.h"
#include "shell/widgets/ui_style.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace visual_check {

namespace {

constexpr int kMenuPadX = 14;
constexpr int kMenuMinWidth = 200;
constexpr QRgb kMenuBack = 0xFF2F2E2D;
constexpr QRgb kMenuText = 0xFFE6E6E6;

// Sixteen points, 22.5 degrees apart, alternate between r and 0.78 r, which gives eight teeth; r =
// 7 puts them at 7 and 5.46. The inner circle belongs to the same path, so under the default
// odd-even rule a brush would leave it open as a hole.
void gear(QPainter &p, const QPointF &c, qreal r) {
  QPainterPath path;
  for (int i = 0; i < 16; ++i) {
    const qreal a = i * M_PI / 8;
    const qreal rr = (i % 2 == 0) ? r : r * 0.78;
    const QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
    i == 0 ? path.moveTo(pt) : path.lineTo(pt);
  }
  path.closeSubpath();
  path.addEllipse(c, r * 0.35, r * 0.35);
  p.drawPath(path);
}

}  // namespace

// Painter settings are saved and restored, so the caller's pen, brush and hints survive. Shapes
// are placed mostly as fractions of the box less 2 on each side: an 18 pixel icon is drawn in 14.
void paintMenuIcon(QPainter &p, MenuIcon icon, const QRectF &box, const QColor &color) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const QRectF b = box.adjusted(2, 2, -2, -2);
  const QPointF c = b.center();
  switch (icon) {
    case MenuIcon::textFields:
      p.drawLine(QPointF(b.left(), b.top() + 2), QPointF(b.left() + b.width() * 0.6, b.top() + 2));
      p.drawLine(QPointF(b.left() + b.width() * 0.3, b.top() + 2),
                 QPointF(b.left() + b.width() * 0.3, b.bottom()));
      p.drawLine(QPointF(b.left() + b.width() * 0.55, c.y()), QPointF(b.right(), c.y()));
      p.drawLine(QPointF(b.left() + b.width() * 0.78, c.y()),
                 QPointF(b.left() + b.width() * 0.78, b.bottom()));
      break;
    case MenuIcon::inventory:
      p.drawRect(QRectF(b.left(), b.top(), b.width(), b.height() * 0.3));
      p.drawRect(QRectF(b.left() + 1, b.top() + b.height() * 0.3, b.width() - 2, b.height() * 0.7));
      p.drawLine(QPointF(c.x() - 3, b.top() + b.height() * 0.5),
                 QPointF(c.x() + 3, b.top() + b.height() * 0.5));
      break;
    case MenuIcon::sun:
      p.drawEllipse(c, b.width() * 0.22, b.width() * 0.22);
      for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        p.drawLine(QPointF(c.x() + b.width() * 0.34 * std::cos(a), c.y() + b.width() * 0.34 * std::sin(a)),
                   QPointF(c.x() + b.width() * 0.5 * std::cos(a), c.y() + b.width() * 0.5 * std::sin(a)));
      }
      break;
    case MenuIcon::boxTicked:
    case MenuIcon::boxEmpty:
      p.drawRoundedRect(b, 2, 2);
      if (icon == MenuIcon::boxTicked) {
        QPainterPath tick;
        tick.moveTo(b.left() + b.width() * 0.22, c.y());
        tick.lineTo(b.left() + b.width() * 0.42, b.top() + b.height() * 0.72);
        tick.lineTo(b.left() + b.width() * 0.8, b.top() + b.height() * 0.3);
        p.drawPath(tick);
      }
      break;
    case MenuIcon::folder: {
      QPainterPath f;
      f.moveTo(b.left(), b.top() + 2);
      f.lineTo(b.left() + b.width() * 0.4, b.top() + 2);
      f.lineTo(b.left() + b.width() * 0.5, b.top() + 4);
      f.lineTo(b.right(), b.top() + 4);
      f.lineTo(b.right(), b.bottom() - 1);
      f.lineTo(b.left(), b.bottom() - 1);
      f.closeSubpath();
      p.drawPath(f);
      break;
    }
    case MenuIcon::sliders:
      for (int i = 0; i < 3; ++i) {
        const qreal y = b.top() + 2 + i * (b.height() - 4) / 2;
        p.drawLine(QPointF(b.left(), y), QPointF(b.right(), y));
        p.setBrush(color);
        // The knobs are staggered: (i * 2) % 3 runs 0, 2, 1, which puts them at 25, 75 and 50
        // percent of the line. The brush is set only around them, because the other shapes are
        // outlines.
        p.drawEllipse(QPointF(b.left() + b.width() * (0.25 + 0.25 * ((i * 2) % 3)), y), 2, 2);
        p.setBrush(Qt::NoBrush);
      }
      break;
    case MenuIcon::gearSparkle:
      // The gear sits one pixel left of and below the centre, which leaves the top right corner to
      // the small cross.
      gear(p, QPointF(c.x() - 1, c.y() + 1), b.width() * 0.4);
      p.drawLine(QPointF(b.right() - 1, b.top() - 1), QPointF(b.right() - 1, b.top() + 4));
      p.drawLine(QPointF(b.right() - 3.5, b.top() + 1.5), QPointF(b.right() + 1.5, b.top() + 1.5));
      break;
    // These glyphs are drawn by the region menu's painter, which gets the box already reduced and
    // the pen already set.
    case MenuIcon::deleteOutline:
    case MenuIcon::download:
    case MenuIcon::upload:
    case MenuIcon::factCheck:
      paintRegionMenuIcon(p, icon, b);
      break;
  }
  p.restore();
}

SettingsButton::SettingsButton(QWidget *parent, Glyph glyph, QString labelKey)
    : QWidget(parent), _glyph(glyph), _labelKey(std::move(labelKey)) {
  setCursor(Qt::PointingHandCursor);
  setToolTip(i18n::tr(_labelKey));
  setCompact(false);
}

// The full width is edge 8, glyph 16, gap 6, text, gap 6, arrow 10, edge 8, so a 50 pixel text
// gives 104. paintEvent() repeats these numbers and the 13 pixel font, so a change here must be
// made there too. The size is computed only in this call; a label whose translation has changed
// needs another one.
void SettingsButton::setCompact(bool compact) {
  _compact = compact;
  if (compact) {
    setFixedSize(Height, Height);
  } else {
    QFont f = font();
    f.setPixelSize(13);
    const int text = QFontMetrics(f).horizontalAdvance(i18n::tr(_labelKey));
    setFixedSize(8 + 16 + 6 + text + 6 + 10 + 8, Height);
  }
  setToolTip(i18n::tr(_labelKey));
  update();
}

void SettingsButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(255, 255, 255, 60), 1));
  p.setBrush(QColor(255, 255, 255, _hover ? 40 : 18));
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  const QColor fg(kMenuText);
  p.setPen(QPen(fg, 1.4));
  p.setBrush(Qt::NoBrush);
  // The glyph's centre: the middle of the compact box, else 16, which is the left edge of 8 plus
  // half of the glyph's 16.
  const qreal gx = _compact ? width() / 2.0 : 8 + 8;
  if (_glyph == Glyph::gear) {
    gear(p, QPointF(gx, height() / 2.0), 7);
  } else {
    // Three stacked sheets.
    const qreal cy = height() / 2.0;
    for (int i = 0; i < 3; ++i) {
      const qreal y = cy - 4 + i * 4;
      QPainterPath sheet;
      sheet.moveTo(gx - 7, y);
      sheet.lineTo(gx, y - 3);
      sheet.lineTo(gx + 7, y);
      sheet.lineTo(gx, y + 3);
      sheet.closeSubpath();
      p.drawPath(sheet);
    }
  }
  if (_compact)
    return;
  QFont f = font();
  f.setPixelSize(13);
  p.setFont(f);
  // The 24 taken off at the right is the gap, arrow and edge from setCompact(), so the box is
  // exactly as wide as the measured text.
  const QRect textBox(8 + 16 + 6, 0, width() - (8 + 16 + 6) - 24, height());
  p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, i18n::tr(_labelKey));
  const qreal ax = width() - 8 - 5, ay = height() / 2.0;
  QPainterPath arrow;
  arrow.moveTo(ax - 4, ay - 2);
  arrow.lineTo(ax, ay + 2);
  arrow.lineTo(ax + 4, ay - 2);
  p.drawPath(arrow);
}

void SettingsButton::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && onPressed)
    onPressed();
}

void SettingsButton::enterEvent(QEnterEvent *) {
  _hover = true;
  update();
}

void SettingsButton::leaveEvent(QEvent *) {
  _hover = false;
  update();
}

// The constructor shows the menu itself, but onPicked is still empty then, so the caller sets it
// afterwards. Labels are measured at the same 13 pixels that paintEvent() uses.
SettingsMenu::SettingsMenu(QWidget *window, QList<SettingsMenuEntry> entries, QPoint topLeft)
    : QWidget(window), _entries(std::move(entries)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setGeometry(window->rect());
  QFont f = font();
  f.setPixelSize(13);
  int widest = 0;
  for (const SettingsMenuEntry &e : _entries)
    widest = std::max(widest, QFontMetrics(f).horizontalAdvance(e.label));
  // The 8 is a margin of 4 above and 4 below the rows, and a divider adds one pixel. Seven entries
  // with one divider make 8 + 7 * 38 + 1 = 275.
  int height = 8;
  for (const SettingsMenuEntry &e : _entries)
    height += RowHeight + (e.dividerBefore ? 1 : 0);
  const int w = std::max(kMenuMinWidth, kMenuPadX * 2 + IconSize + IconGap + widest);
  // Kept inside the window, right edge first (the button sits at the bar's right end).
  const int left = std::clamp(topLeft.x(), 0, std::max(0, window->width() - w));
  // Only x is clamped; y is taken as given. In a window 800 wide, a 200 wide list asked for at x =
  // 700 starts at 600. If the window is narrower than the list, the list starts at 0.
  _list = QRect(left, topLeft.y(), w, height);
  // Without tracking, move events would arrive only while a button is held and no row would light
  // up.
  setMouseTracking(true);
  raise();
  show();
}

// The margins and the divider pixels belong to no row and give -1.
int SettingsMenu::rowAt(const QPoint &at) const {
  for (int i = 0; i < _entries.size(); ++i)
    if (rowRect(i).contains(at))
      return i;
  return -1;
}

// A disabled row counts as none, so it is not lit. A repaint is asked for only when the row
// changes, not at every pointer move.
void SettingsMenu::mouseMoveEvent(QMouseEvent *event) {
  const int row = rowAt(event->position().toPoint());
  const int hovered = row >= 0 && _entries[row].enabled ? row : -1;
  if (hovered != _hovered) {
    _hovered = hovered;
    update();
  }
}

void SettingsMenu::leaveEvent(QEvent *) {
  if (_hovered != -1) {
    _hovered = -1;
    update();
  }
}

// Walks the rows from the top, since each divider at or above row i shifts it by one pixel. With
// one divider, before row 4, that row starts at 4 + 4 * 38 + 1 = 157 below the list's top. An
// index out of range gives an empty rectangle. The steps must add up to the height computed in the
// constructor.
QRect SettingsMenu::rowRect(int i) const {
  int y = _list.top() + 4;
  for (int k = 0; k < _entries.size(); ++k) {
    if (_entries[k].dividerBefore)
      y += 1;
    if (k == i)
      return QRect(_list.left(), y, _list.width(), RowHeight);
    y += RowHeight;
  }
  return {};
}

void SettingsMenu::pick(int i) {
  if (i < 0 || i >= _entries.size() || !_entries[i].enabled)
    return;
  // The value and the callback are copied before close(), which also schedules the menu's
  // deletion. The handler then runs on local copies, with the menu already closed, and may open a
  // dialog.
  const QString value = _entries[i].value;
  auto picked = onPicked;
  close();
  if (picked)
    picked(value);
}

void SettingsMenu::mousePressEvent(QMouseEvent *event) {
  const QPoint at = event->position().toPoint();
  if (!_list.contains(at)) {
    close();
    return;
  }
  // A press on a margin, a divider or a disabled row is ignored by pick(), so the menu stays open.
  pick(rowAt(at));
}

void SettingsMenu::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(255, 255, 255, 40), 1));
  p.setBrush(QColor(kMenuBack));
  p.drawRoundedRect(QRectF(_list).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  QFont f = font();
  f.setPixelSize(13);
  p.setFont(f);
  for (int i = 0; i < _entries.size(); ++i) {
    const SettingsMenuEntry &e = _entries[i];
    const QRect row = rowRect(i);
    if (e.dividerBefore) {
      // The line fills the one pixel that rowRect() leaves free above this row.
      p.fillRect(QRect(_list.left() + 8, row.top() - 1, _list.width() - 16, 1), QColor(255, 255, 255, 45));
    }
    if (i == _hovered)
      p.fillRect(QRect(_list.left() + 4, row.top(), _list.width() - 8, row.height()),
                 QColor(255, 255, 255, 22));
    QColor fg(kMenuText);
    // The reduced alpha goes into the one colour used for both icon and label, so the whole entry
    // is dimmed.
    if (!e.enabled)
      fg.setAlphaF(0.38);
    const QRectF icon(row.left() + kMenuPadX, row.top() + (RowHeight - IconSize) / 2.0, IconSize, IconSize);
    paintMenuIcon(p, e.icon, icon, fg);
    p.setPen(fg);
    // The rectangle reaches past the list's right edge, but the text does not, because the list
    // was made wide enough for the longest label.
    p.drawText(QRect(int(icon.right()) + IconGap, row.top(), row.width(), RowHeight),
               Qt::AlignVCenter | Qt::AlignLeft, e.label);
  }
}

}  // namespace visual_check
