#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include <functional>

class MobileLabelContentEditorController;

// Leaving the editing screen: the exit request (ask about unsaved changes, then pop)
// and the pop itself once the user has agreed.
namespace mobile_editor_app_bar {

// The editor's route: the page (gone once it was removed) and how to pop it.
struct EditorRoute {
  QPointer<QWidget> context;
  std::function<void()> pop;
};

// Ignored while a request is handled, while the route is popping or once the
// controller is closed. Removes the keyboard focus, asks, and pops when confirmed.
QCoro::Task<> requestEditorRouteExit(EditorRoute route,
                                     QPointer<MobileLabelContentEditorController> controller);
// Lets the keyboard close (200 ms while a text field has the focus), clears the
// guides, marks the route as popping, waits for the end of the frame and pops.
QCoro::Task<> popConfirmedEditorRoute(EditorRoute route,
                                      QPointer<MobileLabelContentEditorController> controller);
// Settles the draft for leaving: true when the caller may leave. Without unsaved
// changes it leaves at once; otherwise it asks: save, throw away, or stay.
QCoro::Task<bool> confirmExitEditor(QPointer<MobileLabelContentEditorController> controller,
                                    QWidget *context);

inline constexpr qint64 kKeyboardCloseWaitMs = 200;

}  // namespace mobile_editor_app_bar
