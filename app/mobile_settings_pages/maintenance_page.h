#pragma once

#include "mobile_settings/maintenance_page_state.h"

#include <QList>
#include <QWidget>

class MaintenanceItem;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The phone's maintenance centre on "/maintenance": the tasks of the printer it was
// opened for in a routine and a preventative section, the way to each task's details
// and to the log. It loads after its first frame; a failed load offers Retry.
class MobileMaintenancePage : public QWidget {
  Q_OBJECT

 public:
  explicit MobileMaintenancePage(QWidget *parent = nullptr);

  MobileMaintenancePageState &state() { return *_state; }
  QPushButton *menuButton() const { return _menu; }
  QPushButton *retryButton() const { return _retry; }
  QPushButton *viewLogButton() const { return _viewLog; }
  bool spinnerShown() const;
  bool failureShown() const;
  QList<MaintenanceItem *> items(bool routine) const;
  // The summary ("2 Alerts" / "No Alerts") and whether the marker is blue.
  QString sectionSummary(bool routine) const;
  bool sectionMarkerBlue(bool routine) const;
  bool sectionEmptyShown(bool routine) const;
  bool routineStartsWithDivider() const { return _routineLeadDivider; }

 protected:
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  struct Section {
    QList<MaintenanceItem *> items;
    QString summary;
    bool markerBlue = false;
    bool emptyShown = false;
  };
  void rebuild();
  void buildLoadState(QVBoxLayout *into);
  void buildSection(QVBoxLayout *into, const QList<Task> &tasks, bool routine);
  void placeFade();
  void viewLog();

  MobileMaintenancePageState *_state;
  QPushButton *_menu = nullptr;
  QWidget *_body = nullptr;
  QScrollArea *_scroll = nullptr;
  QWidget *_fade = nullptr;
  QPushButton *_viewLog = nullptr;
  QPushButton *_retry = nullptr;
  QWidget *_spinner = nullptr;
  QLabel *_failure = nullptr;
  Section _routine;
  Section _preventative;
  bool _routineLeadDivider = false;
  bool _started = false;
};
