/*
 * Fakes the label editor's documents: a case sets the public fields to choose answers or failures,
 * then reads back the saves and opened paths.
 */
#pragma once

#include "core/clock.h"
#include "shell/label_editor_documents.h"

#include <QStringList>

#include <optional>
#include <stdexcept>

// The label editor's documents as the tests set them.
class FakeDocuments final : public LabelEditorDocuments {
 public:
  bool unsaved = false;
  bool probeThrows = false;
  std::optional<bool> saveResult = true;  // none: the save fails
  QStringList opened;
  int saves = 0;

  void setUnsaved(bool value) {
    unsaved = value;
    emit changed();
  }
  bool hasAnyUnsavedChanges() const override {
    if (probeThrows)
      throw std::runtime_error("probe broke");
    return unsaved;
  }
  QCoro::Task<bool> saveAllUnsavedFileTabs() override {
    // Counted before the outcome is chosen, so a failing save counts too.
    ++saves;
    if (!saveResult)
      throw std::runtime_error("disk full");
    co_return *saveResult;
  }
  QCoro::Task<> openFileDirectly(QString path) override {
    // The path is recorded only once 20 ms have passed on the clock.
    co_await core::clock().delay(20);
    opened << path;
  }
};
