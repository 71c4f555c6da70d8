#include "znte_command.h"

#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <nlohmann/json.hpp>

MobileToolResult runOpenZnteCommand(const QStringList &arguments) {
  if (arguments.size() != 1) {
    return MobileToolResult{2, {}, "usage: mobile_label_tool open-znte FILE\n"};
  }
  MobileLabelContentEditorController controller;
  const bool loaded = controller.loadZnteFile(arguments.first());
  const std::string text = std::string(loaded ? "loaded" : "rejected") + "\n" +
                           controller.createContentSnapshot().dump(2) +
                           "\nunsupported: " + controller.unsupportedZnteWidgetDetails().toStdString() + "\n";
  return MobileToolResult{loaded ? 0 : 1, QByteArray(text.data(), qsizetype(text.size())), {}};
}
