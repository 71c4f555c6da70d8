#pragma once

#include "core/clock.h"

#include <qcoro/qcorotask.h>

#include <QObject>

// Whether the internet can be reached, for the assistant's entry: the probe host names
// are resolved in turn, and a failed pass is retried three times, 2 s apart, before
// the loss is reported. A found connection is reported at once.
class ConnectivityController : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxRetries = 3;
  static constexpr qint64 kRetryDelayMs = 2000;
  static constexpr qint64 kLookUpTimeoutMs = 3000;

  ConnectivityController();
  ~ConnectivityController() override;

  // The last completed verification found the internet reachable.
  bool hasInternet = false;
  // Failed passes retried so far in the current verification (0 to 3).
  int retryCount = 0;
  // The pending retry (0: none).
  core::TimerId retryTimer = 0;

  void onInit();
  void onClose();
  // Starts a verification without waiting for it.
  void initConnectivityListener();
  QCoro::Task<> checkConnectivity();
  // Resets the retries, awaits one verification, then starts another.
  QCoro::Task<> manualCheckConnectivity();

  QCoro::Task<> _verifyAndUpdateConnection();
  void _handleConnectionFailure();
  QCoro::Task<bool> _verifyInternetConnectivity();
  void _resetRetryCount();

  // The registered instance, registered and started when there is none.
  static ConnectivityController &registerOnce();

 signals:
  // After every change of hasInternet's value by a verification (set again included).
  void updated();
};
