#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>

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

// The selection of the desktop main menu (8 entries) and of the settings sub-menu (6).
class MenuPageController : public QObject {
  Q_OBJECT

 public:
  explicit MenuPageController(QObject *parent = nullptr);

  int selectedMainMenu = 0;
  QList<bool> mainMenuSelect{true, false, false, false, false, false, false, false};
  qreal mainMenuIndicatorOffset = 0;
  QList<bool> utilityMenu{false, false, false, false, false, false};
  qreal utilityMenuIndicatorOffset = 0;
  int selectedUtilityMenu = 0;
  int quickAccessFunction = 0;
  const int scrollOffsetY = 80;
  const int scrollOffsetX = 500;
  const int scrollDurationMs = 200;
  const QList<QSet<int>> menuGroups;
  bool isNavigating = false;

  static constexpr qreal IndicatorStep = 28;

  // Selects a main-menu entry (0..7): refused with the upload tip while a file uploads;
  // entries 1, 2 and 4 need the administrator login first.
  QCoro::Task<> update_mainMenuSelect(int index);
  // Selects a settings sub-menu entry; an index outside 0..5 clears all six flags.
  void update_utilityMenu(int index);

  // After the next frame, records the element's position in its window and its size
  // under the settings section index (the cards call it on their first build).
  void getWidgetPosition(QWidget *element, int sectionIndex);
  // Where each settings card was last seen, by section index.
  QMap<int, QRect> widgetPositions;
  // The scroll areas of the shown settings sub-page (horizontal, vertical), through
  // which a card can be scrolled into view.
  QPointer<QScrollArea> utilityHorizontalScroll;
  QPointer<QScrollArea> utilityVerticalScroll;

 signals:
  void changed();
};
