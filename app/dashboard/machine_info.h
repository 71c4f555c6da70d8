#pragma once

// One row of the dashboard's printer table: the connected printer's name, primary
// mark, media and ribbon left, status, model and connection, and the "···" button
// with the actions on that printer.

// The clock seam's headers come first: after completion.h moc cannot read them.
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/popup_menu_base.h"

#include "printers/printer_entry.h"

#include <qcoro/qcorotask.h>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class PrintersController;

namespace ui_widgets {
class WindowOverlaySlot;
}

namespace machine_info {

// The table's columns: title key (empty: untitled), flex weight, width of the title's
// box (0: the column's).
struct Column {
  const char *titleKey;
  int weight;
  int titleWidth;
};
inline constexpr std::array<Column, 8> kColumns{{{"DEF_LANG_NAME", 13, 0},
                                                 {"", 10, 0},
                                                 {"DEF_LANG_PAPER", 13, 70},
                                                 {"DEF_LANG_RIBBON", 13, 75},
                                                 {"CurrentStatus", 15, 0},
                                                 {"PrinterType", 13, 0},
                                                 {"ConnectionMethod", 16, 0},
                                                 {"Actions", 13, 0}}};
// The left edges and widths of the columns in a row width wide.
QList<QRectF> columnRects(qreal width, qreal height);
// The header's box for column c's title in its column: centred, as wide as the design's
// title box or the title (drawn in font), whichever is wider, within the column.
QRectF headerTitleBox(const QRectF &column, const Column &c, const QString &title, const QFont &font);

// A remaining-value column: the text, and the ring's fraction when a percentage is
// known.
struct Remaining {
  QString text;
  std::optional<qreal> fraction;
  bool operator==(const Remaining &) const = default;
};
// The status listener's value wins when greater than 0, else the entry's, else 0:
// 1 to 100 a percentage, 102 "N/A", 103 the text of DEF_LANG_LOW, else "--".
QString formatRemainingText(int listenerValue, std::optional<int> entryValue);
Remaining remaining(int listenerValue, std::optional<int> entryValue);
// The series that report no media or ribbon values.
bool reportsNoSupplies(const QString &model);

// One action of the card's menu: its text key and its value.
struct MenuItem {
  QString key;
  QString value;
  bool operator==(const MenuItem &) const = default;
};
// The items the entry's menu shows, in order.
QList<MenuItem> menuItems(const PrinterEntry &entry);

// The highlight's colour at an animation value from 0 to 1: transparent to grey
// 0xFF4C4C4C in the first half, back to transparent in the second.
QColor highlightColor(qreal value);

// The status dot's colour for a status text.
QColor statusDotColor(const QString &status);

// The action menu: rows 28 high under a point of the window, on a dark background.
class ActionMenu : public ui_widgets::PopupMenuBase {
  Q_OBJECT

 public:
  static constexpr qreal RowHeight = 28;
  static constexpr qreal Width = 190;
  static constexpr qreal Padding = 6;
  static constexpr QRgb DisconnectRed = 0xFFFF002B;

  ActionMenu(ui_widgets::OverlaySlot *slot, QPointF topLeft, QList<MenuItem> items,
             std::function<void(const QString &)> onPicked, QWidget *parent = nullptr);

  const QList<MenuItem> &items() const { return _items; }
  QRectF menuRect() const;
  QRectF rowRect(int i) const;
  // A row was picked: closes and reports its value.
  void pick(int i);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  QPointF _topLeft;
  QList<MenuItem> _items;
  std::function<void(const QString &)> _onPicked;
  int _hovered = -1;
  bool _built = false;
};

}  // namespace machine_info

class MachineInfo;

// The card's actions on its printer.
class MachineInfoState : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 PrimaryCoverMs = 3500;

  explicit MachineInfoState(MachineInfo &card);

  // The card's printer in the connected list now (by uid), -1 when it left.
  int findIndex() const;
  // Runs the action of a menu value.
  QCoro::Task<> onAction(QString value);
  QCoro::Task<> primary();
  QCoro::Task<> overview();
  QCoro::Task<> send();
  QCoro::Task<> sensorProfile();
  QCoro::Task<> maintenance();
  void disConnect();
  void showPrinterDetails();

  // Deletes every file of the ticked categories on the current printer (one call of
  // the batch run): administrator login, then per category its listing and the
  // deletion of what it lists.
  static QCoro::Task<bool> deleteAllFile(QPointer<MachineInfo> card, bool = false, bool = false, bool = true,
                                         bool = true);

 private:
  MachineInfo &_card;
  PrintersController *_pc = nullptr;
};

class MachineInfo : public QWidget {
  Q_OBJECT

 public:
  static constexpr int Height = 55;
  static constexpr qint64 RingMs = 1250;
  static constexpr QRgb RingTrack = 0xFF434343;
  static constexpr QRgb RingProgress = 0xFF66A2FF;
  static constexpr QRgb ErrorDot = 0xFFD46514;
  static constexpr QRgb PrintingDot = 0xFF3D8BFF;

  // highlight: the page's highlight animation (the row whose index is the list's
  // press index takes its colour as background).
  MachineInfo(PrinterEntry entry, int index, ui_widgets::ClockAnimation *highlight,
              QWidget *parent = nullptr);
  ~MachineInfo() override;

  // New entry and index for a row kept across a rebuild.
  void setEntry(PrinterEntry entry, int index);
  const PrinterEntry &entry() const { return _entry; }
  int index() const { return _index; }
  MachineInfoState &state() { return *_state; }

  // What the columns show now.
  QString nameText() const;
  // The name as drawn: elided where the column is narrower than it.
  QString shownName() const;
  // The hover text at pos: the whole name over an elided name, else nothing.
  QString toolTipAt(const QPoint &pos) const;
  machine_info::Remaining mediaShown() const;
  machine_info::Remaining ribbonShown() const;
  QString statusText() const;
  QColor backgroundColor() const;
  qreal mediaRing() const { return _mediaRing.value(); }
  qreal ribbonRing() const { return _ribbonRing.value(); }
  QRectF actionsButtonRect() const;

  // Opens the action menu under the "···" button.
  void openMenu();
  machine_info::ActionMenu *menu() const;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  bool event(QEvent *event) override;

 private:
  void follow();
  void paintRemaining(QPainter &painter, const QRectF &column, const machine_info::Remaining &shown,
                      qreal ring, bool leadingBlank) const;

  PrinterEntry _entry;
  int _index;
  QPointer<ui_widgets::ClockAnimation> _highlight;
  MachineInfoState *_state;
  ui_widgets::ClockAnimation _mediaRing{0};
  ui_widgets::ClockAnimation _ribbonRing{0};
  std::unique_ptr<ui_widgets::WindowOverlaySlot> _menuSlot;
};
