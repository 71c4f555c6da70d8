/*
 * Resolves libmpv's entry points by name into one function table on first use and gives that same
 * table to later callers. The outcome of the single load attempt, good or bad, is kept for the
 * process, so it is not tried again. A table installed through ScopedApi takes precedence, and
 * while it is in place api() does not touch the shared library.
 */
#include "video_player/mpv_library.h"

#include <QLibrary>

#include <atomic>

namespace mpv_library {

namespace {

struct Loaded {
  Api api{};
  bool ok = false;
  QString error;
};

// The first missing name stays in error; later misses only make the result false.
template <typename F>
bool resolve(QLibrary &library, const char *name, F &target, QString &error) {
  target = reinterpret_cast<F>(library.resolve(name));
  if (!target && error.isEmpty())
    error = QStringLiteral("missing function ") + QLatin1String(name);
  return target != nullptr;
}

Loaded load() {
  Loaded loaded;
  // Kept loaded for the process: players may exist until the end.
  static QLibrary library(QStringLiteral("mpv"), 2);
  if (!library.load()) {
    loaded.error = library.errorString();
    return loaded;
  }
  Api &a = loaded.api;
  QString &e = loaded.error;
  bool ok = true;
  // &= does not short-circuit, so the remaining names are still looked up after a miss, and one
  // miss leaves ok false.
  ok &= resolve(library, "mpv_create", a.create, e);
  ok &= resolve(library, "mpv_initialize", a.initialize, e);
  ok &= resolve(library, "mpv_terminate_destroy", a.terminateDestroy, e);
  ok &= resolve(library, "mpv_set_option_string", a.setOptionString, e);
  ok &= resolve(library, "mpv_set_property_string", a.setPropertyString, e);
  ok &= resolve(library, "mpv_get_property", a.getProperty, e);
  ok &= resolve(library, "mpv_command", a.command, e);
  ok &= resolve(library, "mpv_command_async", a.commandAsync, e);
  ok &= resolve(library, "mpv_observe_property", a.observeProperty, e);
  ok &= resolve(library, "mpv_request_log_messages", a.requestLogMessages, e);
  ok &= resolve(library, "mpv_wait_event", a.waitEvent, e);
  ok &= resolve(library, "mpv_set_wakeup_callback", a.setWakeupCallback, e);
  ok &= resolve(library, "mpv_error_string", a.errorString, e);
  ok &= resolve(library, "mpv_free", a.free, e);
  ok &= resolve(library, "mpv_render_context_create", a.renderContextCreate, e);
  ok &= resolve(library, "mpv_render_context_set_update_callback", a.renderContextSetUpdateCallback, e);
  ok &= resolve(library, "mpv_render_context_update", a.renderContextUpdate, e);
  ok &= resolve(library, "mpv_render_context_render", a.renderContextRender, e);
  ok &= resolve(library, "mpv_render_context_free", a.renderContextFree, e);
  loaded.ok = ok;
  return loaded;
}

const Loaded &loaded() {
  static const Loaded once = load();
  return once;
}

std::atomic<const Api *> &standIn() {
  static std::atomic<const Api *> functions{nullptr};
  return functions;
}

}  // namespace

const Api *api() {
  if (const Api *functions = standIn().load()) {
    return functions;
  }
  return loaded().ok ? &loaded().api : nullptr;
}

// Remembers the table in force before it, so scopes can nest as long as they end in reverse order.
ScopedApi::ScopedApi(const Api &functions) : _functions(functions), _previous(standIn().load()) {
  standIn().store(&_functions);
}

ScopedApi::~ScopedApi() {
  standIn().store(_previous);
}

QString loadError() {
  return loaded().error;
}

}  // namespace mpv_library
