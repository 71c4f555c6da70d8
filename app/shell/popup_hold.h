#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace shell {

// The dialogs over the whole window that the notification pop-ups must not cover
// (their buttons sit where a pop-up card would rise): while one of them is on screen
// the pop-ups wait in their queue, and the first waiting one shows once the last of
// them has closed.
class PopupHold : public QObject {
  Q_OBJECT

 public:
  static PopupHold &instance();

  // Holds the pop-ups while dialog is shown; it lets go when hidden or destroyed.
  // Every view of an overlay slot holds them (OverlayControllers), but a pop-up itself.
  void holdWhileOpen(QWidget *dialog);
  // The property of a view that is a pop-up, not a dialog.
  static constexpr const char *PopupProperty = "isNotificationPopup";
  bool held() const;

 signals:
  // The last holding dialog closed.
  void released();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void checkReleased();

  QList<QPointer<QWidget>> _dialogs;
  bool _wasHeld = false;
};

}  // namespace shell
