#pragma once

#include <QByteArray>
#include <QStringList>

// `snapshot [--no-print-defaults]`: the input, a JSON map, applied to a fresh controller
// (no draft, no start-up); the written snapshot, indented by two spaces, or
// "error: " and the message with exit code 1.
struct MobileToolResult {
  int exitCode = 0;
  QByteArray out;
  QByteArray err;
};
MobileToolResult runSnapshotCommand(const QStringList &arguments, const QByteArray &input);

// `spec`: the input, a content snapshot map, applied to a fresh controller; its
// label-spec snapshot, indented by two spaces. Errors as for `snapshot`.
MobileToolResult runSpecCommand(const QStringList &arguments, const QByteArray &input);
