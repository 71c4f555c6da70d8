#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QSize>

class QScrollArea;
class QWidget;

// The administrator login in front of the printer's files, scripts and users pages. The
// users subsystem registers the implementation; until then those pages stay closed.
class AdminLoginGate : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  // Shows the login when it is needed; completes with the logged-in flag afterwards.
  // lockWaitMs: how long a silent re-login may wait for the printer command lock.
  virtual QCoro::Task<bool> showAdminLogin(int lockWaitMs = 5) = 0;
};

// The selection of the desktop main menu (8 entries) and of the settings sub-menu (6),
// and the jump from a quick-access entry to its settings section.
class MenuPageController : public QObject {
  Q_OBJECT

 public:
  explicit MenuPageController(QObject *parent = nullptr);

  // Where a settings section was last drawn: its top-left corner in the scrolled
  // content of the settings page (x in the horizontal, y in the vertical content),
  // and its size.
  struct SectionPosition {
    QPointF position;
    QSize size;
  };

  int selectedMainMenu = 0;
  QList<bool> mainMenuSelected{true, false, false, false, false, false, false, false};
  qreal mainIndicatorOffset = 0;
  QList<bool> utilityMenu{false, false, false, false, false, false};
  qreal utilityMenuIndicatorOffset = 0;
  int selectedUtilityMenu = 0;
  // The settings function index of the last jump.
  int navigationTarget = 0;
  static constexpr int ScrollMarginY = 80;
  static constexpr int ScrollMarginX = 500;
  static constexpr int ScrollDurationMs = 200;
  // For each settings sub-menu, the function indices whose sections it holds.
  const QList<QSet<int>> functionGroups;
  // A jump is scrolling the settings page.
  bool isNavigating = false;

  static constexpr qreal IndicatorStep = 28;

  // The start hook: with compatibility mode on or an older printer current, the
  // application opens on the label editor.
  void onInit();
  // Selects the label editor entry without checks and without notifying.
  void _selectMainMenuSilently();

  // Selects a main-menu entry (0..7): refused with the upload tip while a file uploads;
  // entries 1, 2 and 4 need the administrator login first.
  QCoro::Task<> update_mainMenuSelect(int index);
  // Selects a settings sub-menu entry; an index outside 0..5 clears all six flags.
  void update_utilityMenu(int index);

  // Jumps to the section of a settings function: selects its sub-menu and, when that
  // sub-menu is already shown and the section was drawn, scrolls the page to it first.
  QCoro::Task<> navigatorToMenu(int functionIndex);
  // After the next frame, records where the element (a settings section) is drawn; a
  // section drawn during a jump to it is scrolled into view.
  void getWidgetPosition(QWidget *element, int functionIndex);
  void addPositionData(int functionIndex, QPointF position, QSize size);
  // Where each settings section was last drawn, by function index.
  QMap<int, SectionPosition> sectionPositions;
  // The scroll areas of the shown settings sub-page (horizontal, vertical), through
  // which a section can be scrolled into view.
  QPointer<QScrollArea> utilityHorizontalScroll;
  QPointer<QScrollArea> utilityVerticalScroll;

 signals:
  void changed();

 private:
  // The scroll targets of a section position, clamped to the scroll ranges.
  QPointF scrollTarget(const QPointF &position) const;
  // Scrolls one bar to value over the scroll duration (not awaited by the caller).
  QCoro::Task<> animateScroll(QScrollArea *area, Qt::Orientation orientation, int value);
  void highlightQuickAccess(int functionIndex);
};
