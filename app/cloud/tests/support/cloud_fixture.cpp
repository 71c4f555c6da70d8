/*
 * Points the HTTP client at a freshly started fake cloud and a scripted session for each test, and
 * detaches both afterwards. The scripted session only counts calls and replays what the test set,
 * with renewals timed by the test clock.
 */
#include "support/cloud_fixture.h"

#include "cloud/zantor_http_client.h"
#include "core/clock.h"

std::optional<QString> ScriptedSession::currentAccessToken() const {
  ++tokenReads;
  return token;
}

QCoro::Task<> ScriptedSession::ensureFreshToken() {
  co_return;
}

QCoro::Task<CloudSessionPort::RefreshResult> ScriptedSession::refreshAccessToken() {
  ++refreshes;
  if (refreshDelayMs > 0) {
    co_await core::clock().delay(refreshDelayMs);
  }
  // Read after the delay, so a test can still change the answer while a renewal waits. Other
  // outcomes leave the token alone.
  if (next.outcome == RefreshOutcome::Refreshed && tokenAfterRefresh) {
    token = tokenAfterRefresh;
  }
  co_return next;
}

QCoro::Task<> ScriptedSession::handleSessionExpired() {
  ++expiries;
  token.reset();
  co_return;
}

void CloudFixture::SetUp() {
  QString error;
  ASSERT_TRUE(sim.start({}, &error)) << error.toStdString();
  sim.addUser({QString::fromLatin1(kEmail), QString::fromLatin1(kPassword)});
  ZantorHttpClient::setBase(sim.baseUrl());
  ZantorHttpClient::setSession(&session);
}

void CloudFixture::TearDown() {
  ZantorHttpClient::setSession(nullptr);
  ZantorHttpClient::setBase(std::nullopt);
}

void CloudFixture::signIn() {
  session.token = sim.issueTokens(QString::fromLatin1(kEmail)).accessToken;
}
