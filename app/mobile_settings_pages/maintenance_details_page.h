#pragma once

#include "maintenance/maintenance_part.h"

#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

class MaintenanceController;
class QLabel;
class QPushButton;
class MaintenancePager;
class QVBoxLayout;

namespace ui_widgets {
class ClockAnimation;
}

namespace mobile_maintenance {

// The phone's details of one section's tasks: the current task's picture, state,
// print length and tutorial over a pager of cards, one per task, with the interval,
// the description, the life bar, the last and next points and the Record and
// Interval controls. It shows the controller's list itself, so a reload shows at once.
class MaintenanceDetailsPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr qint64 kPictureFadeMs = 550;

  MaintenanceDetailsPage(bool isRoutine, int index, QWidget *parent = nullptr);

  bool isRoutine() const { return _isRoutine; }
  int currentIndex() const { return _currentIndex; }
  // The section's tasks as the controller holds them now.
  const QList<Task> &tasks() const;

  QPushButton *leftChevron() const { return _left; }
  QPushButton *rightChevron() const { return _right; }
  QPushButton *tutorialButton() const { return _tutorial; }
  QWidget *pager() const;
  QPushButton *recordButton() const;
  QPushButton *intervalButton() const;
  QLabel *pictureLabel() const { return _picture; }
  // What the upper area and the current card show.
  QString shownPicturePath() const { return _picturePath; }
  QSize shownPictureSize() const { return _pictureSize; }
  QString titleText() const;
  QString statusText() const;
  QString taskBarText() const;
  QString cardText(const char *role) const;
  double lifeBarShare() const;
  bool lifeBarOrange() const;
  bool emptyShown() const { return _empty != nullptr; }

  // Slides the pager by one task (the chevrons); the upper area follows once it settles.
  void moveBy(int step);

  QString _getStatusText(const Part &part) const;
  void _showIntervalDialog(const Part &part, const Task &task);
  void _showRecordDialog(const Task &task);
  void _openTutorialInOmi(const QString &question);

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void rebuild();
  QWidget *buildCard(const Task &task, QWidget *parent);
  void settle(int index);

  bool _isRoutine;
  int _currentIndex;
  QPointer<MaintenanceController> _controller;
  QPushButton *_left = nullptr;
  QPushButton *_right = nullptr;
  QPushButton *_tutorial = nullptr;
  QLabel *_picture = nullptr;
  QLabel *_title = nullptr;
  QLabel *_status = nullptr;
  QLabel *_taskBar = nullptr;
  QLabel *_empty = nullptr;
  MaintenancePager *_pager = nullptr;
  ui_widgets::ClockAnimation *_pictureFade = nullptr;
  QString _picturePath;
  QSize _pictureSize;
  // The scale the page was last built for (a page built before the shell placed it
  // lays out again in its window).
  QSizeF _builtFor;
};

}  // namespace mobile_maintenance
