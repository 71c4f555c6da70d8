#pragma once

#include "visual_check_pages/settings_menu_entries.h"

#include <QWidget>

#include <functional>

namespace visual_check {

// Draws a menu entry's glyph in the given square.
void paintMenuIcon(class QPainter &painter, MenuIcon icon, const QRectF &box, const QColor &color);

// The settings button of the bar: a rounded box 28 high with a gear, "Settings" and an
// arrow, or the gear alone in a 28 by 28 box when compact.
class SettingsButton : public QWidget {
  Q_OBJECT

 public:
  static constexpr int Height = 28;
  // The glyph before the text: the settings gear, or the stacked layers of the region menu.
  enum class Glyph { gear, layers };
  explicit SettingsButton(QWidget *parent = nullptr, Glyph glyph = Glyph::gear,
                          QString labelKey = QStringLiteral("visualCheckSettings"));
  void setCompact(bool compact);
  bool isCompact() const { return _compact; }
  std::function<void()> onPressed;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  bool _compact = false;
  bool _hover = false;
  Glyph _glyph = Glyph::gear;
  QString _labelKey;
};

// The open settings menu over the window: the entries from top, 38 high each, a
// disabled one dimmed and not choosable; a press beside the list closes it.
class SettingsMenu : public QWidget {
  Q_OBJECT

 public:
  static constexpr int RowHeight = 38;
  static constexpr int IconSize = 18;
  static constexpr int IconGap = 10;
  static constexpr int BelowButtonTop = 36;

  // topLeft: the list's corner in the window.
  SettingsMenu(QWidget *window, QList<SettingsMenuEntry> entries, QPoint topLeft);

  const QList<SettingsMenuEntry> &entries() const { return _entries; }
  QRect listRect() const { return _list; }
  QRect rowRect(int i) const;
  // Picks row i when it is enabled: closes and reports its value.
  void pick(int i);
  std::function<void(const QString &)> onPicked;
  // The enabled row under the pointer (-1: none); it is drawn lighter.
  int hoveredRow() const { return _hovered; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  int rowAt(const QPoint &at) const;

  QList<SettingsMenuEntry> _entries;
  QRect _list;
  int _hovered = -1;
};

}  // namespace visual_check
