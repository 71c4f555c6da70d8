#include "shell/phone_close_guard.h"

#include "core/clock.h"
#include "core/service_locator.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/mobile_permission_manager.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "shell/app_lifecycle_source.h"
#include "transport/report_listener.h"

#include <QCloseEvent>
#include <QCoro/QCoroTask>
#include <QWidget>

namespace {
// The store's write, reported back when it ends however it ends.
QCoro::Task<> flushDraftsThen(QPointer<InMemoryLabelDraftStore> store, std::function<void()> done) {
  try {
    if (store) {
      co_await store->flushNow();
    }
  } catch (...) {
    // The editor logs its own failed write; the window closes all the same.
  }
  done();
}
}  // namespace

void forwardPhoneLifecycleState(AppLifecycleState state) {
  auto &locator = core::ServiceLocator::instance();
  // The dashboard first: at resume the listener may start a check that must see the
  // dashboard's new probe generation.
  if (auto *dashboard = locator.tryFind<MobileDashboardController>()) {
    dashboard->didChangeAppLifecycleState(state);
  }
  if (auto *listener = locator.tryFind<ReportListener>()) {
    listener->didChangeAppLifecycleState(state);
  }
  auto *editor = locator.tryFind<MobileLabelContentEditorController>();
  if (editor && editor->document().isLifecycleObserver()) {
    editor->didChangeAppLifecycleState(state);
  }
  MobilePermissionManager::didChangeAppLifecycleState(state);
}

PhoneCloseGuard::PhoneCloseGuard(QWidget &window, AppLifecycleSource &source)
    : QObject(&window), _window(&window), _source(&source) {
  window.installEventFilter(this);
}

bool PhoneCloseGuard::eventFilter(QObject *watched, QEvent *event) {
  if (watched != _window || event->type() != QEvent::Close || _released) {
    return false;
  }
  event->ignore();
  if (!_closing) {
    _closing = true;
    beginClose();
  }
  return true;
}

void PhoneCloseGuard::beginClose() {
  if (_source) {
    _source->applicationStateChanged(Qt::ApplicationHidden);
    _source->applicationStateChanged(Qt::ApplicationSuspended);
  }
  QPointer<PhoneCloseGuard> guard(this);
  core::clock().callAfter(kWaitMs, this, [this] { finishClose(); });
  auto *store = core::ServiceLocator::instance().tryFind<InMemoryLabelDraftStore>();
  // Closed from the event loop, never from inside the close being handled.
  flushDraftsThen(store, [guard] {
    if (guard) {
      core::clock().callAfter(0, guard, [guard] { guard->finishClose(); });
    }
  });
}

void PhoneCloseGuard::finishClose() {
  if (_released) {
    return;
  }
  _released = true;
  if (_window) {
    _window->close();
  }
}
