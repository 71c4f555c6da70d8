#pragma once

#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "platform/secure_storage/fake_secure_store.h"
#include "testing/event_pump.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <QString>

// What the stored session lives in, fresh for each test: an in-memory keyring, in-memory
// preferences, an empty application support folder and a new program run.
class SessionStoreFixture {
 public:
  SessionStoreFixture();
  ~SessionStoreFixture();

  // The path of a file in the application support folder.
  static QString supportFile(const QString &name);
  static void writeSupportFile(const QString &name, const QByteArray &content);
  static bool supportFileExists(const QString &name);

  template <class T>
  static T await(QCoro::Task<T> task) {
    RunningTask<T> running(std::move(task));
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return running.done(); }, 10000));
    return running.take();
  }

  platform::FakeSecureStore secure;
  core::MemoryPreferences prefs;

 private:
  platform::ScopedSecureStore _scopedSecure{secure};
  core::ScopedPreferences _scopedPrefs{prefs};
};
