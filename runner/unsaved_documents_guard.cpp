#include "runner/unsaved_documents_guard.h"

#include <QCoreApplication>

#include <atomic>
#include <mutex>

namespace runner {

namespace {

std::atomic<bool> g_hasUnsavedDocuments{false};

// The notice window is read on the update library's thread while the main thread
// may clear it and destroy the window; the lock makes "still set" and "event
// posted" one step, so an event never goes to a window already gone.
std::mutex g_noticeMutex;
QObject *g_updateNoticeWindow = nullptr;

}  // namespace

void storeUnsavedDocumentsFlag(bool hasUnsaved) {
  g_hasUnsavedDocuments.store(hasUnsaved);
}

bool hasUnsavedDocuments() {
  return g_hasUnsavedDocuments.load();
}

void setUpdateNoticeWindow(QObject *window) {
  std::lock_guard lock(g_noticeMutex);
  g_updateNoticeWindow = window;
}

int canShutdownForUpdate() {
  if (!g_hasUnsavedDocuments.load()) {
    return 1;
  }
  std::lock_guard lock(g_noticeMutex);
  if (g_updateNoticeWindow) {
    // postEvent is thread-safe; the event is handled on the window's (main) thread.
    QCoreApplication::postEvent(g_updateNoticeWindow, new QEvent(kUpdateBlockedMessage));
  }
  return 0;
}

}  // namespace runner
