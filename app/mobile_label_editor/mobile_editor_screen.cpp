/*
 * Keeps a process-wide map from key to capture target. The map does not own its targets, so one
 * must be removed before it is destroyed. Adding under a used key replaces the earlier target, and
 * a null target is ignored.
 */
#include "mobile_label_editor/mobile_editor_screen.h"

#include <map>

namespace label_capture_targets {
namespace {
std::map<QString, const LabelCaptureTarget *> &targets() {
  static std::map<QString, const LabelCaptureTarget *> byKey;
  return byKey;
}
}  // namespace

void add(const QString &key, const LabelCaptureTarget *target) {
  if (target) {
    targets()[key] = target;
  }
}

void remove(const QString &key) {
  targets().erase(key);
}

const LabelCaptureTarget *find(const QString &key) {
  const auto found = targets().find(key);
  return found == targets().end() ? nullptr : found->second;
}
}  // namespace label_capture_targets
