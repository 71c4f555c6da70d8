/*
 * Stands in for the real update library in tests: the loader hands out libraries that write what
 * they are told into one shared state struct, which the test inspects afterwards. Loader and
 * libraries hold only a reference to that struct, so it must outlive them. Three flags decide
 * whether the matching setter records its value and returns true, or records nothing and returns
 * false.
 */
#pragma once

#include "platform/update/update_library.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace runner_test {

// What a fake update library has and records; shared with the loader that made it.
struct FakeLibraryState {
  bool hasAppDetails = true;
  bool hasAutomaticCheck = true;
  bool hasCanShutdown = true;
  int loads = 0;
  int alive = 0;  // libraries currently loaded
  QStringList appDetails;
  // Stays empty until a call gets through, which tells "never set" from a set value of 0.
  std::optional<int> automaticCheck;
  platform::update::CanShutdownCallback canShutdown = nullptr;
};

class FakeUpdateLibrary : public platform::update::UpdateLibrary {
 public:
  // Counted up here and down in the destructor, so a test can see whether a library was kept or
  // freed.
  explicit FakeUpdateLibrary(FakeLibraryState &state) : _state(state) { ++_state.alive; }
  ~FakeUpdateLibrary() override { --_state.alive; }

  bool setAppDetails(const QString &company, const QString &appName, const QString &version) override {
    if (!_state.hasAppDetails) {
      return false;
    }
    _state.appDetails = {company, appName, version};
    return true;
  }
  bool setAutomaticCheckForUpdates(int state) override {
    if (!_state.hasAutomaticCheck) {
      return false;
    }
    _state.automaticCheck = state;
    return true;
  }
  bool setCanShutdownCallback(platform::update::CanShutdownCallback callback) override {
    if (!_state.hasCanShutdown) {
      return false;
    }
    _state.canShutdown = callback;
    return true;
  }

 private:
  FakeLibraryState &_state;
};

// Loads a FakeUpdateLibrary, or fails with the given reason.
class FakeUpdateLibraryLoader : public platform::update::UpdateLibraryLoader {
 public:
  explicit FakeUpdateLibraryLoader(FakeLibraryState &state,
                                   std::optional<platform::update::LoadFailure> failure = std::nullopt)
      : _state(state), _failure(failure) {}

  platform::update::LoadResult load() override {
    // Counted before the outcome is decided, so failed loads count too.
    ++_state.loads;
    platform::update::LoadResult result;
    if (_failure) {
      result.failure = *_failure;
    } else {
      result.library = std::make_unique<FakeUpdateLibrary>(_state);
    }
    return result;
  }

 private:
  FakeLibraryState &_state;
  std::optional<platform::update::LoadFailure> _failure;
};

}  // namespace runner_test
