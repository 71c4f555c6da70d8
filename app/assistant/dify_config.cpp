/*
 * Loads the device id from the preferences, creates and stores a new one when there is none, and
 * builds the chat's user name from it. The state is one function-local static. The first caller of
 * ensureLoaded() runs the load, while later ones park their coroutine handles there and are
 * resumed when it ends. The getters start no load, so await ensureLoaded() before relying on them.
 */
#include "assistant/dify_config.h"

#include "core/preferences.h"
#include "core/sdk_log.h"

#include <QUuid>

#include <coroutine>
#include <vector>

namespace {

struct DifyState {
  std::optional<QString> deviceId;
  bool loaded = false;
  bool loading = false;
  std::vector<std::coroutine_handle<>> waiters;
};

DifyState &state() {
  static DifyState instance;
  return instance;
}

// Suspends until the running load has finished.
struct LoadFinished {
  bool await_ready() const noexcept { return state().loaded || !state().loading; }
  void await_suspend(std::coroutine_handle<> handle) { state().waiters.push_back(handle); }
  void await_resume() const noexcept {}
};

void wakeWaiters() {
  std::vector<std::coroutine_handle<>> waiters;
  // The list is emptied before anyone is resumed: a resumed coroutine may queue itself again, and
  // growing the vector during the loop would invalidate its iterators.
  waiters.swap(state().waiters);
  for (auto handle : waiters) {
    handle.resume();
  }
}

}  // namespace

QCoro::Task<> DifyConfig::ensureLoaded() {
  DifyState &s = state();
  if (s.loaded) {
    co_return;
  }
  if (s.loading) {
    co_await LoadFinished{};
    co_return;
  }
  s.loading = true;
  try {
    co_await _load();
  } catch (...) {
    // Cleared before the waiters wake, so one that calls ensureLoaded() again starts a new load
    // instead of suspending. Waiters return normally; the exception goes only to the caller that
    // ran the load.
    s.loading = false;
    wakeWaiters();
    throw;
  }
  s.loading = false;
  wakeWaiters();
}

QCoro::Task<> DifyConfig::_load() {
  core::Preferences &store = core::preferences();
  co_await store.whenOpen();
  int removed = 0;
  for (const QString &legacy : {QStringLiteral("dify_base_url"), QStringLiteral("dify_api_key")}) {
    if (store.contains(legacy)) {
      store.remove(legacy);
      ++removed;
    }
  }
  if (removed > 0) {
    sdk_func::vital(QStringLiteral("[DifyConfig] 已清除 ") + QString::number(removed) +
                    QStringLiteral(" 项旧版 Dify 直连覆盖配置"));
  }
  QString id;
  try {
    id = store.getString(QStringLiteral("dify_device_id"));
  } catch (const core::PreferencesError &) {
    // A value of another type is no id: a new one replaces it.
  }
  if (id.isEmpty()) {
    id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Stored at once, so the next process finds the same id.
    store.setString(QStringLiteral("dify_device_id"), id);
  }
  state().deviceId = id;
  state().loaded = true;
}

QString DifyConfig::user() {
  return QStringLiteral("app-") + state().deviceId.value_or(QStringLiteral("anonymous"));
}

std::optional<QString> DifyConfig::deviceId() {
  return state().deviceId;
}

bool DifyConfig::loaded() {
  return state().loaded;
}

void DifyConfig::resetForTests() {
  state().deviceId.reset();
  state().loaded = false;
  state().loading = false;
  state().waiters.clear();
}
