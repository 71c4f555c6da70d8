/*
 * Gives the lifecycle tests a controlled surrounding and puts the process-wide parts of it back
 * afterwards: clock, printer settings, draft store, spreadsheet cache and console sink. A test
 * advances the clock by hand, and the fixture notes when recovery snapshots appear and what the
 * store's writer was given. The times are milliseconds since the fixture was built. A test creates
 * its controller after the fixture, so the controller starts on the replaced parts.
 */
#pragma once

#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>

// The manual clock, a fresh draft store whose writer the test scripts, the printer at
// 300 dpi and the console log captured.
class MobileLifecycleFixture : public testing::Test {
 protected:
  using Json = nlohmann::ordered_json;
  using Store = InMemoryLabelDraftStore;

  // The old store is removed before store() is first called, so that the writer and the signal
  // handler are attached to a new one.
  MobileLifecycleFixture() {
    core::setClock(&clock);
    savedSeries = globals::printerSeries;
    globals::printerSeries = Json::object();
    globals::printerSeries["tphDpi"] = 1;
    MobileExcelCache::clear();
    core::ServiceLocator::instance().remove<Store>({}, /*force=*/true);
    sdk_func::setLogDirectory(logDir.path());
    console = std::tmpfile();
    sdk_func::setConsoleSink(console);
    // Stands in for saving to disk: counts the calls, keeps the recovery content of draft d1, or
    // null when there is none, and returns the result the test has chosen.
    store().setWriter([this](const std::map<QString, Store::Draft> &drafts) -> QCoro::Task<bool> {
      ++writes;
      const auto found = drafts.find(QStringLiteral("d1"));
      writtenRecovery = found != drafts.end() ? found->second.recoveryContent : nullptr;
      co_return writerAnswer;
    });
    QObject::connect(&store(), &Store::draftsChanged, [this] {
      const auto recovery = store().currentDraft() ? store().currentDraft()->recoveryContent : nullptr;
      // The signal also comes for other changes of a draft, so a time is noted only when the
      // snapshot is a different one.
      if (recovery && recovery != lastRecovery) {
        recoverySavedAtMs.push_back(clock.nowMs() - startMs);
      }
      // Updated for null as well: a snapshot that returns after being cleared counts as new.
      lastRecovery = recovery;
    });
  }
  // The store goes first because its writer and handler refer to this object. The sink is moved
  // back to stderr before the temporary file is closed, and the clock is unset before the member
  // it points to is destroyed.
  ~MobileLifecycleFixture() override {
    core::ServiceLocator::instance().remove<Store>({}, /*force=*/true);
    sdk_func::setConsoleSink(stderr);
    std::fclose(console);
    globals::printerSeries = savedSeries;
    MobileExcelCache::clear();
    core::setClock(nullptr);
  }

  static Store &store() { return Store::instance(); }

  // The console output so far.
  QString consoleText() const {
    // Flushed first, so that buffered lines are read as well. Reading up to the end leaves the
    // file position there, and later log lines are appended.
    std::fflush(console);
    std::rewind(console);
    QByteArray text;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, console)) {
      text.append(buffer, qsizetype(n));
    }
    return QString::fromUtf8(text);
  }

  static Json labelWithText(const char *text) {
    Json shape = Json::object();
    shape["type"] = 0;
    shape["textContent"] = text;
    Json map = Json::object();
    map["snapshotSchemaVersion"] = 3;
    map["shapes"] = Json::array({shape});
    return map;
  }

  core::ManualClock clock;
  // The editor reads its precision settings at the start: never the user's own.
  core::MemoryPreferences preferences;
  // Refers to preferences, which therefore has to be declared before it.
  core::ScopedPreferences scopedPreferences{preferences};
  // Initialised from clock, so it must stay declared after it; it holds the time before any
  // advance.
  const qint64 startMs = clock.nowMs();
  QTemporaryDir logDir;
  std::FILE *console = nullptr;
  Json savedSeries;
  int writes = 0;
  bool writerAnswer = true;
  Store::Snapshot writtenRecovery;
  Store::Snapshot lastRecovery;
  std::vector<qint64> recoverySavedAtMs;
};
