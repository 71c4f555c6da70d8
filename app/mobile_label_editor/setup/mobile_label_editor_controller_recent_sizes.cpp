// The recently used label sizes of the setup controller, kept in the preferences store,
// newest first.
#include "mobile_label_editor/setup/mobile_label_editor_controller.h"

#include "core/outside_json.h"
#include "core/preferences.h"

#include <QPointer>

#include <nlohmann/json.hpp>

#include <cmath>

namespace {
// Sizes within 0.01 mm in both directions are the same size.
constexpr double kSameSizeToleranceMm = 0.01;

bool isSameLabelSize(const MobileLabelSizePreset &a, const MobileLabelSizePreset &b) {
  return std::abs(a.width - b.width) <= kSameSizeToleranceMm &&
         std::abs(a.height - b.height) <= kSameSizeToleranceMm;
}
}  // namespace

void MobileLabelEditorController::_setRecentLabelSizes(std::vector<MobileLabelSizePreset> sizes) {
  _recentLabelSizes = std::move(sizes);
  emit recentLabelSizesChanged();
}

QCoro::Task<> MobileLabelEditorController::rememberCurrentLabelSize() {
  const MobileLabelSizePreset current{_labelFormat.labelWidth, _labelFormat.labelHeight};
  if (!current.isUsable()) {
    co_return;  // a document's size no label can have (infinite, negative) is no size used
  }
  std::vector<MobileLabelSizePreset> sizes{current};
  for (const MobileLabelSizePreset &size : _recentLabelSizes) {
    if (sizes.size() >= static_cast<size_t>(kMaxRecentSizes)) {
      break;
    }
    if (!isSameLabelSize(size, current)) {
      sizes.push_back(size);
    }
  }
  nlohmann::ordered_json stored = nlohmann::ordered_json::array();
  for (const MobileLabelSizePreset &size : sizes) {
    stored.push_back(size.toJson());
  }
  _setRecentLabelSizes(std::move(sizes));
  try {
    co_await core::preferences().whenOpen();
    core::preferences().setString(kRecentSizesKey, QString::fromStdString(stored.dump()));
  } catch (...) {
    // The list in memory stays; the next visit reads what was stored before.
  }
}

QCoro::Task<> MobileLabelEditorController::loadRecentLabelSizes() {
  QPointer<MobileLabelEditorController> self(this);
  try {
    co_await core::preferences().whenOpen();
    if (!self || _closed) {
      co_return;
    }
    const QString text = core::preferences().getString(kRecentSizesKey);
    if (text.isEmpty()) {
      co_return;
    }
    const auto list = core::parseOutsideJson(text.toStdString());
    if (!list.is_array()) {
      co_return;
    }
    std::vector<MobileLabelSizePreset> sizes;
    for (const auto &entry : list) {
      if (sizes.size() >= static_cast<size_t>(kMaxRecentSizes)) {
        break;
      }
      if (auto preset = MobileLabelSizePreset::fromJson(entry)) {
        sizes.push_back(*preset);
      }
    }
    _setRecentLabelSizes(std::move(sizes));
    // A new label whose size the user has not touched opens with the newest size.
    if (!_recentLabelSizes.empty() && !_hasSavedSpec && !_sizeEditedByUser) {
      const bool before = _isApplyingSnapshot;
      _isApplyingSnapshot = true;
      assignLabelWidth(_recentLabelSizes.front().width);
      assignLabelHeight(_recentLabelSizes.front().height);
      _isApplyingSnapshot = before;
    }
  } catch (...) {
    // An entry that cannot be read: the stored list is ignored for this visit.
  }
}

void MobileLabelEditorController::applyRecentLabelSize(const MobileLabelSizePreset &preset) {
  _sizeEditedByUser = true;
  const bool before = _isApplyingSnapshot;
  _isApplyingSnapshot = true;
  assignLabelWidth(preset.width);
  assignLabelHeight(preset.height);
  _isApplyingSnapshot = before;
  setHasUnsavedChanges(true);
  rememberCurrentLabelSize();  // not awaited: the chosen size moves to the front
}

QCoro::Task<> MobileLabelEditorController::clearRecentLabelSizes() {
  _setRecentLabelSizes({});
  try {
    co_await core::preferences().whenOpen();
    core::preferences().remove(kRecentSizesKey);
  } catch (...) {
    // A failing store is never shown.
  }
}
