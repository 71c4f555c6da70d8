#pragma once

#include "core/json_fwd.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include <functional>

class MobileLabelContentEditorController;
struct ShowMobileDialogTips;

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
// Settles the draft store for leaving the current content: true when the caller may
// go on (leave, or replace the document). Unless the content must be decided on it
// leaves without asking (an uncommitted or never meaningful draft goes); otherwise it
// asks: Save, No (back to the committed content) or Cancel. Every failed draft write
// shows "File saved failed" and stays.
QCoro::Task<bool> confirmExitEditor(QPointer<MobileLabelContentEditorController> controller,
                                    QWidget *context);
// A label-spec snapshot from a content snapshot: the previous spec's keys kept, the
// fifteen label keys set from the content, null values removed.
nlohmann::ordered_json _specSnapshotFromContent(const nlohmann::ordered_json &content,
                                                const nlohmann::ordered_json *previousSpec);
// The error toast of a failed draft write.
void showSaveFailed();
// The unsaved-changes question: Save, No (throw the changes away) or Cancel.
ShowMobileDialogTips saveDecisionRequest();

inline constexpr qint64 kKeyboardCloseWaitMs = 200;

}  // namespace mobile_editor_app_bar
