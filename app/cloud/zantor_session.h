#pragma once

#include "cloud/cloud_session_port.h"
#include "cloud/zantor_models.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The application's one signed-in session with the cloud: the tokens of the current
// login, when the access token runs out, one shared renewal for every caller, the end
// of the session, and the restore at start-up from the stored refresh token.
//
// A renewal takes a while; the user may sign out, or sign in again, before it
// completes. The session's generation moves with every login and every end of the
// session, and a renewal that finds it moved drops what it got, so it never signs a
// user back in nor overwrites a newer login.
class ZantorSession : public CloudSessionPort {
 public:
  using TokenRefreshOutcome = CloudSessionPort::RefreshOutcome;
  using TokenRefreshResult = CloudSessionPort::RefreshResult;
  enum class SessionRestoreOutcome { restored, noCredentials, rejected, transient };

  // A listener is known by its owner and a name of the owner's, so adding the same
  // one twice keeps one.
  struct ListenerKey {
    const void *owner = nullptr;
    const char *operation = "";
    bool operator==(const ListenerKey &other) const;
  };

  // The access token counts as due this long before it runs out.
  static constexpr qint64 kRefreshAheadMs = 60000;

  // Becomes the HTTP client's session.
  ZantorSession();
  ~ZantorSession() override;
  ZantorSession(const ZantorSession &) = delete;
  ZantorSession &operator=(const ZantorSession &) = delete;

  // The program's session, made on first use.
  static ZantorSession &instance();
  // The program's session while it exists (none before its first use and once the
  // program's statics are gone, when a late destructor may still ask).
  static ZantorSession *existingInstance();

  // Makes the tokens of a login the current session; completes once they are stored.
  QCoro::Task<> adopt(AuthTokens tokens);
  bool accessTokenNeedsRefresh() const;
  QCoro::Task<SessionRestoreOutcome> restoreDetailed();
  // Ends the session silently.
  QCoro::Task<> clear();
  void addExpiredListener(ListenerKey key, std::function<void()> listener);
  void removeExpiredListener(ListenerKey key);
  // Replaces the user inside the current tokens (nothing when signed out).
  void updateUser(AppUser user);

  const std::optional<AuthTokens> &tokens() const { return _tokens; }
  std::optional<qint64> accessExpiresAtMs() const { return _accessExpiresAtMs; }
  bool hadSession() const { return _hadSession; }

  std::optional<QString> currentAccessToken() const override;
  QCoro::Task<> ensureFreshToken() override;
  QCoro::Task<TokenRefreshResult> refreshAccessToken() override;
  // Ends the session and tells the listeners when a session had been adopted.
  QCoro::Task<> handleSessionExpired() override;

  static bool _isTransient(const ApiException &e);

  // The renewal in flight, which every caller meanwhile awaits.
  struct PendingRefresh;

 private:
  QCoro::Task<TokenRefreshResult> _doRefresh();
  QCoro::Task<> store(const AuthTokens &tokens);
  void take(AuthTokens tokens);

  std::optional<AuthTokens> _tokens;
  std::optional<qint64> _accessExpiresAtMs;
  std::shared_ptr<PendingRefresh> _refreshInFlight;
  bool _hadSession = false;
  quint64 _generation = 0;
  std::vector<std::pair<ListenerKey, std::function<void()>>> _expiredListeners;
};
