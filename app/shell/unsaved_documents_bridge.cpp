#include "shell/unsaved_documents_bridge.h"

UnsavedDocumentsBridge::UnsavedDocumentsBridge(Callbacks callbacks) : _callbacks(std::move(callbacks)) {}

QCoro::Task<> UnsavedDocumentsBridge::start() {
  return run(true);
}
QCoro::Task<> UnsavedDocumentsBridge::sync() {
  return run(false);
}

void UnsavedDocumentsBridge::_log(const QString &text) {
  if (_callbacks.log)
    _callbacks.log(QStringLiteral("[unsavedDocumentsBridge] ") + text);
}

QCoro::Task<> UnsavedDocumentsBridge::run(bool force) {
  if (_stopped)
    co_return;
  if (force)
    _forcePending = true;
  if (_running) {
    _rerunRequested = true;
    co_return;
  }
  _running = true;
  try {
    do {
      _rerunRequested = false;
      bool value = false;
      try {
        value = _callbacks.probe();
      } catch (const std::exception &e) {
        _log(QStringLiteral("probe failed: ") + QString::fromUtf8(e.what()));
        _running = false;
        co_return;
      }
      if (!_forcePending && _lastPushed == value)
        continue;
      QString missing;
      QString transient;
      try {
        QCoro::Task<> pushed = _callbacks.push(value);
        co_await std::move(pushed);
        _lastPushed = value;
        _forcePending = false;
        _failures = 0;
      } catch (const MissingPluginError &e) {
        missing = QString::fromUtf8(e.what());
      } catch (const std::exception &e) {
        transient = QString::fromUtf8(e.what());
      }
      if (!missing.isNull()) {
        ++_failures;
        _log(QStringLiteral("push failed (%1): ").arg(_failures) + missing);
        if (_failures > 2) {
          _stopped = true;
          _log(QStringLiteral("stopped after %1 consecutive failures").arg(_failures));
          _running = false;
          co_return;
        }
      } else if (!transient.isNull()) {
        _log(QStringLiteral("push failed (transient, keep retrying): ") + transient);
      }
    } while (_rerunRequested);
  } catch (...) {
    _running = false;
    throw;
  }
  _running = false;
}
