/*
 * Turns a lookup of an unknown text key into a test failure, unless a guard object is alive. The
 * lookup hook, the guards and a GoogleTest listener share one mutex-protected state, and the
 * listener empties the list of reported keys as each test starts.
 */
#include "testing/missing_text_keys.h"

#include <QMutex>
#include <QSet>

#include <gtest/gtest.h>

namespace {

struct MissingTextKeyState {
  QMutex mutex;
  int allowed = 0;
  QStringList allowedKeys;  // looked up under a guard, for its keys()
  QSet<QString> reported;   // reported in the running test, each once
};

// Built on first use, so the hook can be called at any point without depending on the order of
// static initialisation.
MissingTextKeyState &missingTextKeyState() {
  static MissingTextKeyState state;
  return state;
}

class MissingTextKeyListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo &) override {
    MissingTextKeyState &state = missingTextKeyState();
    QMutexLocker lock(&state.mutex);
    state.reported.clear();
  }
};

}  // namespace

// The i18n lookup calls this (a weak reference there) for a key that no table holds.
extern "C" void zantor_missing_text_key(const char *key) {
  MissingTextKeyState &state = missingTextKeyState();
  const QString k = QString::fromUtf8(key);
  {
    // The lock ends with this block, so the failure below is raised without holding the mutex.
    QMutexLocker lock(&state.mutex);
    // The count belongs to the whole process: a guard held in one thread also covers lookups made
    // in another.
    if (state.allowed > 0) {
      if (!state.allowedKeys.contains(k)) {
        state.allowedKeys.append(k);
      }
      return;
    }
    if (state.reported.contains(k)) {
      return;
    }
    state.reported.insert(k);
  }
  ADD_FAILURE() << "text key held by no language table was looked up: \"" << key
                << "\" (add it to en.json, or hold a testing_support::AllowMissingTextKeys)";
}

namespace testing_support {

AllowMissingTextKeys::AllowMissingTextKeys() {
  MissingTextKeyState &state = missingTextKeyState();
  QMutexLocker lock(&state.mutex);
  ++state.allowed;
  // Remembers where this guard's part of the shared list starts: with two keys already listed,
  // keys() returns those from index 2 on.
  _first = state.allowedKeys.size();
}

AllowMissingTextKeys::~AllowMissingTextKeys() {
  MissingTextKeyState &state = missingTextKeyState();
  QMutexLocker lock(&state.mutex);
  // Only the last guard to end clears the list, so an outer guard keeps its keys when a nested one
  // goes.
  if (--state.allowed == 0) {
    state.allowedKeys.clear();
  }
}

QStringList AllowMissingTextKeys::keys() const {
  MissingTextKeyState &state = missingTextKeyState();
  QMutexLocker lock(&state.mutex);
  return state.allowedKeys.mid(_first);
}

void installMissingTextKeyTrap() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new MissingTextKeyListener);
}

}  // namespace testing_support
