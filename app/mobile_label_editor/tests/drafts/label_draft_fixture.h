#pragma once

#include "core/app_config.h"
#include "core/completion.h"
#include "core/manual_clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "label_editor/services/rfid_password_codec.h"
#include "mobile_label_editor/drafts/label_draft_file_system.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "testing/config_defaults.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

// The disk, counting the writes of each file name and failing the steps a test asks to
// fail. The store calls it from its workers.
class ScriptedDraftFiles : public LabelDraftFileSystem {
 public:
  // The next `count` writes (or renames onto a target) whose path ends in suffix fail.
  void failWrites(const QString &suffix, int count = 1) {
    QMutexLocker lock(&_mutex);
    _writeSuffix = suffix;
    _writeFailures = count;
  }
  void failRenames(const QString &suffix, int count) {
    QMutexLocker lock(&_mutex);
    _renameSuffix = suffix;
    _renameFailures = count;
  }
  // Reading a file whose path ends in suffix fails.
  void failReads(const QString &suffix) {
    QMutexLocker lock(&_mutex);
    _readSuffix = suffix;
  }
  // Writes of a path ending in suffix wait until releaseWrites().
  void holdWrites(const QString &suffix) {
    QMutexLocker lock(&_mutex);
    _holdSuffix = suffix;
  }
  void releaseWrites() { _gate.release(1000); }
  // Listing a folder whose path ends in suffix fails.
  void failLists(const QString &suffix) {
    QMutexLocker lock(&_mutex);
    _listSuffix = suffix;
  }
  int writesOf(const QString &name) const {
    QMutexLocker lock(&_mutex);
    return _writes.value(name);
  }
  int indexWrites() const { return writesOf(QStringLiteral("index.json.tmp")); }
  int renames() const { return _renames; }

  bool exists(const QString &path) override { return _disk->exists(path); }
  EntryKind kindOf(const QString &path) override { return _disk->kindOf(path); }
  QByteArray readAll(const QString &path) override {
    {
      QMutexLocker lock(&_mutex);
      if (!_readSuffix.isEmpty() && path.endsWith(_readSuffix)) {
        throw LabelDraftFileError("cannot read " + path.toStdString() + ": Input/output error");
      }
    }
    return _disk->readAll(path);
  }
  void writeSynced(const QString &path, const QByteArray &bytes) override {
    bool hold = false;
    {
      QMutexLocker lock(&_mutex);
      hold = !_holdSuffix.isEmpty() && path.endsWith(_holdSuffix);
    }
    if (hold) {
      _gate.acquire();
    }
    {
      QMutexLocker lock(&_mutex);
      _writes[path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)] += 1;
      if (_writeFailures > 0 && path.endsWith(_writeSuffix)) {
        --_writeFailures;
        throw LabelDraftFileError("cannot write " + path.toStdString() + ": No space left on device");
      }
    }
    _disk->writeSynced(path, bytes);
  }
  void rename(const QString &from, const QString &to) override {
    {
      QMutexLocker lock(&_mutex);
      ++_renames;
      if (_renameFailures > 0 && to.endsWith(_renameSuffix)) {
        --_renameFailures;
        throw LabelDraftFileError("cannot rename to " + to.toStdString() + ": File exists");
      }
    }
    _disk->rename(from, to);
  }
  void remove(const QString &path) override { _disk->remove(path); }
  void removeTree(const QString &path) override { _disk->removeTree(path); }
  void syncFolder(const QString &path) override { _disk->syncFolder(path); }
  void makePath(const QString &path) override { _disk->makePath(path); }
  std::vector<Entry> list(const QString &folder) override {
    {
      QMutexLocker lock(&_mutex);
      if (!_listSuffix.isEmpty() && folder.endsWith(_listSuffix)) {
        throw LabelDraftFileError("cannot list " + folder.toStdString() + ": Permission denied");
      }
    }
    return _disk->list(folder);
  }

 private:
  std::shared_ptr<LabelDraftFileSystem> _disk = LabelDraftFileSystem::disk();
  mutable QMutex _mutex;
  QHash<QString, int> _writes;
  QString _writeSuffix;
  int _writeFailures = 0;
  QString _renameSuffix;
  int _renameFailures = 0;
  QString _listSuffix;
  QString _readSuffix;
  QString _holdSuffix;
  QSemaphore _gate;
  std::atomic<int> _renames{0};
};

// A documents folder of its own, the shipped pass phrase of the RFID fields, the manual
// clock (2025-09-15T13:41:48.123Z unless told), the scripted disk and the console log.
class LabelDraftFixture : public testing::Test {
 protected:
  using Json = nlohmann::ordered_json;
  using Store = InMemoryLabelDraftStore;

  static constexpr qint64 kStartMs = 1757943708123;

  LabelDraftFixture() {
    core::setClock(&clock);
    writeConfig(true);
    core::ServiceLocator::instance().remove<Store>({}, /*force=*/true);
    sdk_func::setLogDirectory(logDir.path());
    console = std::tmpfile();
    sdk_func::setConsoleSink(console);
  }
  ~LabelDraftFixture() override {
    core::ServiceLocator::instance().remove<Store>({}, /*force=*/true);
    sdk_func::setConsoleSink(stderr);
    std::fclose(console);
    core::AppConfig::setCurrent(nullptr);
    RfidPasswordCodec::_forgetKey();
    core::setClock(nullptr);
  }

  // The configuration: the documents folder and, when asked, the pass phrase.
  void writeConfig(bool withPassphrase) {
    Json config = Json::object();
    config["phoneDocumentsDir"] = documents.path().toStdString();
    if (withPassphrase) {
      config["rfidFieldKeyPassphrase"] = "QWMBLX.hgqs.nzco.tapwujmd.k7";
    }
    EXPECT_TRUE(
        testing_support::installDefaultsConfig(configDir.filePath(QStringLiteral("zantor.json")), config));
    RfidPasswordCodec::_forgetKey();
  }

  // A store on the scripted disk, its restore started.
  std::unique_ptr<Store> startStore() {
    auto store = std::make_unique<Store>();
    store->setFileSystem(files);
    store->onInit();
    QCoro::waitFor(store->whenRestored());
    return store;
  }

  static bool flush(Store &store) { return QCoro::waitFor(store.flushNow()); }
  // Lets the flushes under way (a delayed one the clock started) end.
  static void waitForWrites(Store &store) { QCoro::waitFor(store.writesDone()); }
  // Advances the clock and lets what it started end.
  void advance(Store &store, qint64 ms) {
    clock.advance(ms);
    waitForWrites(store);
  }

  QString draftsPath(const QString &name = {}) const {
    const QString folder = documents.filePath(QStringLiteral("label_drafts"));
    return name.isEmpty() ? folder : folder + QLatin1Char('/') + name;
  }
  void writeDraftsFile(const QString &name, const QByteArray &bytes) const {
    QDir().mkpath(QFileInfo(draftsPath(name)).path());
    QFile file(draftsPath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  QByteArray readDraftsFile(const QString &name) const {
    QFile file(draftsPath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  bool draftsFileExists(const QString &name) const { return QFileInfo::exists(draftsPath(name)); }
  Json indexJson() const { return Json::parse(readDraftsFile(QStringLiteral("index.json")).toStdString()); }

  QString consoleText() const {
    std::fflush(console);
    std::rewind(console);
    QByteArray text;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, console)) {
      text.append(buffer, qsizetype(n));
    }
    return QString::fromUtf8(text);
  }

  core::ManualClock clock{kStartMs};
  QTemporaryDir documents;
  QTemporaryDir configDir;
  QTemporaryDir logDir;
  std::FILE *console = nullptr;
  std::shared_ptr<ScriptedDraftFiles> files = std::make_shared<ScriptedDraftFiles>();
};
