#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

class MobileLabelContentEditorController;

// `snapshot [--no-print-defaults]`: the input, a JSON map, applied to a fresh controller
// (no draft, no start-up); the written snapshot, indented by two spaces, or
// "error: " and the message with exit code 1.
struct MobileToolResult {
  int exitCode = 0;
  QByteArray out;
  QByteArray err;
};
MobileToolResult runSnapshotCommand(const QStringList &arguments, const QByteArray &input);

// `layout`: the input, a content snapshot map, applied to a fresh controller; its
// layout snapshot, indented by two spaces. Errors as for `snapshot`.
MobileToolResult runLayoutCommand(const QStringList &arguments, const QByteArray &input);

// The input, a JSON map, applied to the controller as a content snapshot; the error
// result when it cannot be.
std::optional<MobileToolResult> applyToolInput(MobileLabelContentEditorController &controller,
                                               const QByteArray &input, bool printDefaults);
