#pragma once

#include "maintenance/maintenance_part.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// One task of the phone's maintenance centre: the status icon (by the first part),
// the task's name over its two-line summary, and the Details control.
class MaintenanceItem : public QWidget {
  Q_OBJECT

 public:
  MaintenanceItem(Task task, std::function<void()> onTap, bool hideDivider, bool topDivider,
                  QWidget *parent = nullptr);

  const Task &task() const { return _task; }
  bool alarmIconShown() const { return _alarmIcon; }
  bool hasTopDivider() const { return _topDivider != nullptr; }
  bool hasBottomDivider() const { return _bottomDivider != nullptr; }
  QString summaryText() const;
  QPushButton *detailsButton() const { return _details; }

  // The two lines below the task's name.
  static QString _getTaskInfo(const Task &task);

 private:
  Task _task;
  bool _alarmIcon = false;
  QLabel *_summary = nullptr;
  QPushButton *_details = nullptr;
  QWidget *_topDivider = nullptr;
  QWidget *_bottomDivider = nullptr;
};
