#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace settings_pages {

// Runs a view's rebuild once per pass of the event loop however often its sources
// notify within that pass (a settings refill notifies dozens of times), and keeps
// the keyboard focus on the field that had it: a field is found again by its marked
// name, and a text field keeps its cursor position. While a mouse button is held (a
// slider being dragged) the rebuild waits for its release.
class CoalescedRebuild : public QObject {
  Q_OBJECT

 public:
  CoalescedRebuild(QWidget *view, std::function<void()> rebuild);

  // Schedules the rebuild (once, however often it is asked for before it runs).
  void request();
  // Rebuilds now (a pending request is dropped).
  void runNow();
  bool isPending() const { return _pending; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void runWhenFree();

  QWidget *_view;
  std::function<void()> _rebuild;
  bool _pending = false;
  bool _waitingForRelease = false;
};

// Names a field so that a rebuild can give the focus back to its successor.
void markFocusField(QWidget *field, const QString &name);

}  // namespace settings_pages
