#include "printers_page/ip_connection_attempt_coordinator.h"

#include "core/exception_text.h"
#include "printers/printer_link.h"

#include <stdexcept>

IpConnectionAttemptCoordinator::IpConnectionAttemptCoordinator(ConnectCall connect)
    : _connect(std::move(connect)) {
  if (!_connect) {
    _connect = [] { return printerLink().connectPrinterSdkPack(); };
  }
}

QString IpConnectionAttemptCoordinator::describe(std::exception_ptr error) {
  return error ? core::exceptionText(error) : QString();
}

QCoro::Task<> IpConnectionAttemptCoordinator::_reportError(ErrorStep onError, std::exception_ptr error,
                                                           QString stackTrace, bool sdkConnected) {
  if (!onError) {
    co_return;
  }
  try {
    QCoro::Task<> reporting = onError(error, stackTrace, sdkConnected);
    co_await std::move(reporting);
  } catch (...) {
    // The error step's own failure has nowhere further to go.
  }
}

QCoro::Task<> IpConnectionAttemptCoordinator::run(std::function<void()> onStart,
                                                  std::function<void()> afterConnect,
                                                  std::function<QCoro::Task<>()> onConnected,
                                                  std::function<QCoro::Task<>()> onFailed, ErrorStep onError,
                                                  std::function<void()> onSettled) {
  if (_running) {
    co_return;
  }
  _running = true;
  bool sdkConnected = false;
  bool afterConnectRan = false;
  // Failures are collected and reported outside the handlers: a coroutine cannot wait
  // inside a catch block.
  std::exception_ptr failure;
  auto runAfterConnect = [&]() -> std::exception_ptr {
    afterConnectRan = true;
    try {
      if (afterConnect) {
        afterConnect();
      }
    } catch (...) {
      return std::current_exception();
    }
    return nullptr;
  };

  try {
    if (onStart) {
      onStart();
    }
    std::exception_ptr connectFailure;
    bool connected = false;
    try {
      QCoro::Task<bool> connecting = _connect();
      connected = co_await std::move(connecting);
    } catch (...) {
      connectFailure = std::current_exception();
    }
    if (connectFailure) {
      if (std::exception_ptr afterFailure = runAfterConnect()) {
        QCoro::Task<> reporting = _reportError(onError, afterFailure, QString(), false);
        co_await std::move(reporting);
      }
      std::rethrow_exception(connectFailure);
    }
    sdkConnected = connected;
    if (std::exception_ptr afterFailure = runAfterConnect()) {
      std::rethrow_exception(afterFailure);
    }
    if (sdkConnected) {
      if (onConnected) {
        QCoro::Task<> step = onConnected();
        co_await std::move(step);
      }
    } else if (onFailed) {
      QCoro::Task<> step = onFailed();
      co_await std::move(step);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    QCoro::Task<> reporting = _reportError(onError, failure, QString(), sdkConnected);
    co_await std::move(reporting);
  }

  if (!afterConnectRan) {
    if (std::exception_ptr afterFailure = runAfterConnect()) {
      QCoro::Task<> reporting = _reportError(onError, afterFailure, QString(), sdkConnected);
      co_await std::move(reporting);
    }
  }
  std::exception_ptr settleFailure;
  try {
    if (onSettled) {
      onSettled();
    }
  } catch (...) {
    settleFailure = std::current_exception();
  }
  if (settleFailure) {
    QCoro::Task<> reporting = _reportError(onError, settleFailure, QString(), sdkConnected);
    co_await std::move(reporting);
  }
  _running = false;
}
