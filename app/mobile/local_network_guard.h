#pragma once

#include <qcoro/qcorotask.h>

// Whether the app may reach the local network. This platform asks no permission for
// it, so access is always allowed.
class LocalNetworkGuard {
 public:
  static QCoro::Task<bool> ensureAuthorized();
};
