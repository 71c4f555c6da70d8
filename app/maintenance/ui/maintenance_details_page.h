#pragma once

// The clock seam's headers come first: after completion.h moc cannot read them.
#include "shell/widgets/clock_animation.h"

#include "maintenance/maintenance_details.h"
#include "maintenance/maintenance_part.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class MaintenanceController;
class QScrollArea;

namespace shell {
class OverlayControllers;
}

namespace maintenance_ui {

class MaintenanceActionButton;
class MaintenanceDetailsContent;

// The pop-up with one maintenance task in detail: its picture, name and state, the
// printer's total print length, the tutorial, the steps through the tasks of its
// table and a card with the interval, the description, the life bar, the previous
// and next maintenance points and the record and interval actions.
class MaintenanceDetailsPage : public QWidget {
  Q_OBJECT

 public:
  // What the content shows for the current task, top to bottom.
  struct View {
    QString picture;    // the picture asked for
    QSize pictureSize;  // the size it is drawn at
    QString name;
    maintenance_details::StateMark mark = maintenance_details::StateMark::none;
    QString status;
    QString totalPrintLength;
    QString tutorial;
    QString position;  // "Task 2/5"
    bool hasPrevious = false;
    bool hasNext = false;
    QString title;  // the task's name
    QString intervalLabel;
    QString interval;
    QString description;
    double lifeShare = 0;
    bool lifeAlarm = false;
    QString previousLabel;
    QString previous;
    QString nextLabel;
    QString next;
  };

  MaintenanceDetailsPage(QList<Task> tasks, int initialIndex, shell::OverlayControllers &overlayControllers,
                         bool isPreventative, QWidget *parent = nullptr);
  ~MaintenanceDetailsPage() override;

  static constexpr int CardWidth = 430;
  static constexpr qreal MaxHeightShare = 0.9;
  static constexpr qreal TitleBand = 58.51;
  static constexpr qint64 FadeMs = 280;
  static constexpr qint64 CrossFadeMs = 300;
  static constexpr qreal BackdropOpacity = 0.35;
  static constexpr qreal PictureBox = 245.4;
  static constexpr int NavigationWidth = 375;
  // Drawn when a picture cannot be loaded.
  static inline const QString FallbackPicture = QStringLiteral("assets/mobile/logo.png");

  int currentIndex() const { return _currentIndex; }
  bool isShownFlag() const { return _isVisible; }
  qreal opacity() const { return _fade.value(); }
  // The content as shown; none when only the title band shows.
  const std::optional<View> &view() const { return _view; }
  QRectF cardRect() const;
  QWidget *closeButton() const { return _close; }
  // The widget the card's contents and close dot stand on, and the scrolled contents.
  QWidget *cardWidget() const { return _card; }
  QWidget *contentArea() const;
  MaintenanceActionButton *previousButton() const;
  MaintenanceActionButton *nextButton() const;
  MaintenanceActionButton *tutorialButton() const;
  MaintenanceActionButton *recordButton() const;
  MaintenanceActionButton *intervalButton() const;
  // The picture actually drawn (the fallback when the asked one could not be loaded).
  QString drawnPicture() const;

  void goPrevious();
  void goNext();

  // The task and part to show, the index clamped into the list; none for an empty list.
  std::optional<maintenance_details::Selection> _currentSelection();
  void _openTutorialInOmi(const Part &part);
  QCoro::Task<> _showIntervalDialog(Part part, Task task);
  QCoro::Task<> _showRecordDialog(Task task);
  void _animateIn();
  void _animateOutAndHide();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void rebuild(bool indexChanged = false);
  void refreshFromController();
  void placeCard();
  void showConnectFail();
  // The login that preventative tasks need; true when the action may go on.
  QCoro::Task<bool> passPreventativeLogin(QPointer<MaintenanceDetailsPage> self);
  void openIntervalOverlay(const Part &part, const Task &task);
  void openRecordOverlay(const Task &task, bool showEmail, std::optional<QString> defaultOperatorName,
                         bool operatorNameReadOnly);

  QList<Task> _tasks;
  int _currentIndex = 0;
  shell::OverlayControllers &_overlayControllers;
  std::weak_ptr<bool> _controllersAlive;
  bool _isPreventative = false;
  bool _isVisible = false;
  bool _hiding = false;
  ui_widgets::ClockAnimation _fade{0};
  QPointer<MaintenanceController> _controller;
  std::optional<View> _view;
  std::optional<maintenance_details::Selection> _selection;
  QWidget *_card = nullptr;
  QScrollArea *_scroll = nullptr;
  MaintenanceDetailsContent *_content = nullptr;
  QWidget *_close = nullptr;
};

// Opens the details page of that table's tasks in the first slot of an overlay holder
// of its own; completes when the page has gone.
QCoro::Task<> showMaintenanceDetails(QList<Task> tasks, int initialIndex, bool isPreventative);

// The assistant's window, opened with a question. Until the assistant is part of the
// program nothing opens and the question is logged.
namespace omi_desktop_launcher {
void setOpener(std::function<void(const QString &question)> opener);
void openDesktopOmiWithQuestion(const QString &question);
}  // namespace omi_desktop_launcher

}  // namespace maintenance_ui
