#include "snapshot_command.h"

#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <nlohmann/json.hpp>

namespace {
MobileToolResult snapshotFailure(const QByteArray &message) {
  return MobileToolResult{1, {}, "error: " + message + "\n"};
}
}  // namespace

MobileToolResult runSnapshotCommand(const QStringList &arguments, const QByteArray &input) {
  bool printDefaults = true;
  for (const QString &argument : arguments) {
    if (argument == QLatin1String("--no-print-defaults")) {
      printDefaults = false;
    } else {
      return snapshotFailure("unknown option " + argument.toUtf8());
    }
  }
  nlohmann::ordered_json snapshot;
  try {
    snapshot = nlohmann::ordered_json::parse(input.constData(), input.constData() + input.size());
  } catch (const std::exception &error) {
    return snapshotFailure(error.what());
  }
  if (!snapshot.is_object()) {
    return snapshotFailure("the input is not a JSON map");
  }
  MobileLabelContentEditorController controller;
  try {
    controller.applyContentSnapshot(snapshot, printDefaults);
  } catch (const std::exception &error) {
    return snapshotFailure(error.what());
  }
  const std::string text = controller.createContentSnapshot().dump(2) + "\n";
  return MobileToolResult{0, QByteArray(text.data(), qsizetype(text.size())), {}};
}
