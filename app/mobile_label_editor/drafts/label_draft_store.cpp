#include "mobile_label_editor/drafts/label_draft_store.h"

#include "core/service_locator.h"

#include <nlohmann/json.hpp>

#include <QPointer>

namespace {
using Json = nlohmann::ordered_json;

InMemoryLabelDraftStore::Snapshot sharedSnapshot(const Json &snapshot) {
  return std::make_shared<const Json>(snapshot);
}
}  // namespace

InMemoryLabelDraftStore::InMemoryLabelDraftStore(QObject *parent) : QObject(parent) {
  _writeTimer.setSingleShot(true);
  _writeTimer.setInterval(kWriteDelayMs);
  connect(&_writeTimer, &core::Timer::timeout, this, [this] { writeInBackground(); });
}

InMemoryLabelDraftStore::~InMemoryLabelDraftStore() = default;

InMemoryLabelDraftStore &InMemoryLabelDraftStore::instance() {
  auto &locator = core::ServiceLocator::instance();
  if (auto *store = locator.tryFind<InMemoryLabelDraftStore>()) {
    return *store;
  }
  return locator.put(std::make_unique<InMemoryLabelDraftStore>(), {}, /*permanent=*/true);
}

void InMemoryLabelDraftStore::openDraft(const QString &id) {
  if (!id.isEmpty() && !_drafts.count(id)) {
    _drafts[id].id = id;
    emit draftsChanged();
  }
  if (_currentDraftId != id) {
    _currentDraftId = id;
    emit currentDraftIdChanged();
  }
}

const InMemoryLabelDraftStore::Draft *InMemoryLabelDraftStore::currentDraft() const {
  const auto found = _drafts.find(_currentDraftId);
  return found == _drafts.end() ? nullptr : &found->second;
}

InMemoryLabelDraftStore::Draft *InMemoryLabelDraftStore::mutableCurrentDraft() {
  const auto found = _drafts.find(_currentDraftId);
  return found == _drafts.end() ? nullptr : &found->second;
}

InMemoryLabelDraftStore::Snapshot InMemoryLabelDraftStore::contentSnapshot() const {
  const Draft *draft = currentDraft();
  if (!draft) {
    return nullptr;
  }
  return draft->recoverySnapshot ? draft->recoverySnapshot : draft->contentSnapshot;
}

InMemoryLabelDraftStore::Snapshot InMemoryLabelDraftStore::committedContentSnapshot() const {
  const Draft *draft = currentDraft();
  return draft ? draft->contentSnapshot : nullptr;
}

bool InMemoryLabelDraftStore::hasRecoverySnapshot() const {
  const Draft *draft = currentDraft();
  return draft && draft->recoverySnapshot;
}

InMemoryLabelDraftStore::Snapshot InMemoryLabelDraftStore::specSnapshot() const {
  const Draft *draft = currentDraft();
  return draft ? draft->specSnapshot : nullptr;
}

void InMemoryLabelDraftStore::changed() {
  emit draftsChanged();
  _writeTimer.start();
}

void InMemoryLabelDraftStore::saveRecoverySnapshot(const Json &snapshot) {
  Draft *draft = mutableCurrentDraft();
  if (!draft) {
    return;
  }
  draft->recoverySnapshot = sharedSnapshot(snapshot);
  draft->enteredEditor = true;
  changed();
}

void InMemoryLabelDraftStore::saveContentSnapshot(const Json &snapshot) {
  Draft *draft = mutableCurrentDraft();
  if (!draft) {
    return;
  }
  draft->contentSnapshot = sharedSnapshot(snapshot);
  draft->recoverySnapshot.reset();
  draft->enteredEditor = true;
  changed();
}

void InMemoryLabelDraftStore::saveSpecSnapshot(const Json &snapshot) {
  Draft *draft = mutableCurrentDraft();
  if (!draft) {
    return;
  }
  draft->specSnapshot = sharedSnapshot(snapshot);
  changed();
}

void InMemoryLabelDraftStore::clearRecoverySnapshot() {
  Draft *draft = mutableCurrentDraft();
  if (!draft || !draft->recoverySnapshot) {
    return;
  }
  draft->recoverySnapshot.reset();
  changed();
}

QCoro::Task<> InMemoryLabelDraftStore::writeInBackground() {
  // The delayed write has no caller to report to; its failure shows at the next flush.
  try {
    co_await flushNow();
  } catch (...) {
  }
}

QCoro::Task<bool> InMemoryLabelDraftStore::flushNow() {
  _writeTimer.stop();
  if (!_writer) {
    co_return true;
  }
  // The writer gets its own copy of the list: the snapshots inside are shared and
  // immutable, so an edit made while it writes is left to the next write.
  const std::map<QString, Draft> drafts = _drafts;
  const Writer writer = _writer;
  co_return co_await writer(drafts);
}
