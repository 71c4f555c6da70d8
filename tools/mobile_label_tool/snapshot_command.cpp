/*
 * Turns JSON text into a result that holds JSON text or an error line. Both commands check their
 * options, build a new controller, pass the input through applyToolInput and print a map taken
 * from the controller, so no state is carried from one run to the next. They differ in the map
 * they print: the content snapshot or the spec snapshot.
 */
#include "snapshot_command.h"

#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace {
MobileToolResult snapshotFailure(const QByteArray &message) {
  return MobileToolResult{1, {}, "error: " + message + "\n"};
}

}  // namespace

// An empty optional means success. Parser and apply exceptions are caught here, so callers only
// have to test the return value; after a failure they drop the controller without printing from
// it.
std::optional<MobileToolResult> applyToolInput(MobileLabelContentEditorController &controller,
                                               const QByteArray &input, bool printDefaults) {
  nlohmann::ordered_json snapshot;
  try {
    snapshot = nlohmann::ordered_json::parse(input.constData(), input.constData() + input.size());
  } catch (const std::exception &error) {
    return snapshotFailure(error.what());
  }
  // Text such as "[1]" parses without an exception, so the kind of the top value needs its own
  // check.
  if (!snapshot.is_object()) {
    return snapshotFailure("the input is not a JSON map");
  }
  try {
    controller.document().applyContentSnapshot(snapshot, printDefaults);
  } catch (const std::exception &error) {
    return snapshotFailure(error.what());
  }
  return std::nullopt;
}

namespace {
// The trailing newline is part of the output, so expected files compared byte for byte must end
// with it too.
MobileToolResult printedJson(const nlohmann::ordered_json &map) {
  const std::string text = map.dump(2) + "\n";
  return MobileToolResult{0, QByteArray(text.data(), qsizetype(text.size())), {}};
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
  MobileLabelContentEditorController controller;
  if (auto failure = applyToolInput(controller, input, printDefaults)) {
    return *failure;
  }
  return printedJson(controller.document().createContentSnapshot());
}

MobileToolResult runLayoutCommand(const QStringList &arguments, const QByteArray &input) {
  if (!arguments.isEmpty()) {
    return snapshotFailure("unknown option " + arguments.first().toUtf8());
  }
  MobileLabelContentEditorController controller;
  // The layout command takes no options, so print defaults are always on here.
  if (auto failure = applyToolInput(controller, input, true)) {
    return *failure;
  }
  return printedJson(controller.createSpecSnapshot());
}
