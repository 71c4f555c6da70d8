#pragma once

#include <QEvent>
#include <QObject>

// The unsaved-documents guard: the application reports over the utility channel
// whether a label document is unsaved, and the update library asks, on a thread of
// its own, whether it may close the program to install an update.
namespace runner {

// The notice posted to the main window when an update was refused (both message
// parameters of the original message were 0; a Qt event carries none).
inline constexpr QEvent::Type kUpdateBlockedMessage = static_cast<QEvent::Type>(0x8042);

void storeUnsavedDocumentsFlag(bool hasUnsaved);
bool hasUnsavedDocuments();

// The object that receives kUpdateBlockedMessage; nullptr clears it. Set while the
// main window exists.
void setUpdateNoticeWindow(QObject *window);

// The update library's can-shutdown callback: 1 (yes) without unsaved documents;
// otherwise posts one kUpdateBlockedMessage to the notice window (when one is set)
// and answers 0. Safe to call from any thread.
int canShutdownForUpdate();

}  // namespace runner
