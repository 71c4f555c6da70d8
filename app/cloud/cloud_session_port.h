#pragma once

#include "cloud/api_exception.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

// What the cloud HTTP client needs of the signed-in session: the access token, a
// renewal before it runs out, a renewal after a 401, and the end of the session.
class CloudSessionPort {
 public:
  enum class RefreshOutcome { Refreshed, Rejected, Transient };
  struct RefreshResult {
    RefreshOutcome outcome = RefreshOutcome::Rejected;
    // For a transient failure, the error it met (when it met one).
    std::optional<ApiException> error;
  };

  virtual ~CloudSessionPort() = default;
  // None when signed out.
  virtual std::optional<QString> currentAccessToken() const = 0;
  // Renews the access token first when it runs out within a minute.
  virtual QCoro::Task<> ensureFreshToken() = 0;
  virtual QCoro::Task<RefreshResult> refreshAccessToken() = 0;
  virtual QCoro::Task<> handleSessionExpired() = 0;
};
