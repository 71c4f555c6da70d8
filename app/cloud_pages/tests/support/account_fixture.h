#pragma once

#include "cloud_sim/cloud_simulator.h"
#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "platform/secure_storage/fake_secure_store.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class AuthController;
namespace shell {
class OverlayControllers;
}

// The account screens over an offscreen main window against the fake cloud on a
// loopback address of its own: the real session, services and a registered account
// controller, the stored session in memory, and a stopped clock. One account exists
// ("ann@x.org", "secret-pw1").
class AccountFixture : public ::testing::Test {
 protected:
  static constexpr const char *kEmail = "ann@x.org";
  static constexpr const char *kPassword = "secret-pw1";

  void SetUp() override;
  void TearDown() override;

  core::ManualClock &clock() { return log.clock(); }
  AuthController &auth();
  // Advances the clock in small steps, running the events in between.
  void advance(qint64 ms);
  void settle(int rounds = 5);
  // Runs events until done holds (a real-time guard only stops a hung test).
  bool until(const std::function<bool()> &done);
  // The requests of one route ("POST /auth/login") the fake cloud saw.
  int countOf(const char *route) { return sim.countOf(QString::fromLatin1(route)); }
  // Saves the main window as <name>.png under ZANTOR_SCREENS_DIR when that is set.
  void grab(const QString &name);
  // Types into a line edit as a user does (edits signalled).
  static void type(QWidget *lineEdit, const QString &text);

  LogCapture log;
  cloud_sim::CloudSimulator sim;
  platform::FakeSecureStore secure;
  core::MemoryPreferences prefs;
  std::unique_ptr<platform::ScopedSecureStore> scopedSecure;
  std::unique_ptr<core::ScopedPreferences> scopedPrefs;
  std::unique_ptr<QWidget> window;
};
