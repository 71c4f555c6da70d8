#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

// The runner has no handler for the channel or the method (the channel's
// missing-implementation error).
class MissingPluginError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Keeps the runner's has-unsaved-documents flag true to the label editor: probes the
// editor and pushes the value over "ZANTOR/Utility" when it changed (or when forced).
// Runs are exclusive; calls during a run collapse into one more pass. Three
// missing-handler failures in a row stop it for good. Main thread only.
class UnsavedDocumentsBridge {
 public:
  struct Callbacks {
    std::function<bool()> probe;               // throws when the editor cannot say
    std::function<QCoro::Task<>(bool)> push;   // throws MissingPluginError or another error
    std::function<void(const QString &)> log;  // the error log
  };

  explicit UnsavedDocumentsBridge(Callbacks callbacks);

  // The first, forced push.
  QCoro::Task<> start();
  // Pushes only a changed value.
  QCoro::Task<> sync();

  bool stopped() const { return _stopped; }
  std::optional<bool> lastPushed() const { return _lastPushed; }
  int consecutiveFailures() const { return _failures; }

 private:
  QCoro::Task<> run(bool force);
  void _log(const QString &text);

  Callbacks _callbacks;
  std::optional<bool> _lastPushed;
  bool _forcePending = false;
  bool _stopped = false;
  bool _running = false;
  bool _rerunRequested = false;
  int _failures = 0;
};
