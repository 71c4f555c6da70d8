/*
 * Opens and saves label documents through the editor's own document class, without its dialogs. A
 * save parses the arguments, applies the snapshot with applyToolInput, and installs a picker that
 * answers with the path from the command line. The save coroutine is then run to its end, and a
 * share copy is copied on to the requested path.
 */
#include "znte_command.h"

#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <QFile>
#include <QSaveFile>

#include <memory>

namespace {
constexpr const char *kSaveZnteUsage =
    "usage: mobile_label_tool save-znte SNAPSHOT OUT [--share] [--redact]\n";

// The save dialog answered with the path of the command line; a name the extension
// completed is the one the user gave, so it may be replaced.
class CommandLinePicker final : public MobileFilePicker {
 public:
  explicit CommandLinePicker(QString path) : _path(std::move(path)) {}
  // The commands here don't ask for a file to open, so this answers as a cancelled dialog would.
  QCoro::Task<std::optional<QString>> pickFile(QStringList) override { co_return std::nullopt; }
  QCoro::Task<std::optional<QString>> saveFile(QString, QString, QStringList) override {
    std::optional<QString> answer = _path;
    co_return answer;
  }
  QCoro::Task<bool> confirmReplace(QString) override { co_return true; }

 private:
  QString _path;
};

// Exit code 1 stands for a failed save, while wrong arguments give 2.
MobileToolResult saveFailure(const QByteArray &message) {
  return MobileToolResult{1, {}, "error: " + message + "\n"};
}

// The target is replaced only on commit. If an earlier step fails, the chain stops and a file
// already at that path stays as it was.
bool copyInto(const QString &from, const QString &to) {
  QFile in(from);
  QSaveFile out(to);
  return in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly) && out.write(in.readAll()) >= 0 &&
         out.commit();
}
}  // namespace

MobileToolResult runOpenZnteCommand(const QStringList &arguments) {
  if (arguments.size() != 1) {
    return MobileToolResult{2, {}, "usage: mobile_label_tool open-znte FILE\n"};
  }
  MobileLabelContentEditorController controller;
  // The return value only picks the first line and the exit code; the snapshot and the unsupported
  // list are printed in both cases.
  const bool loaded = controller.document().loadZnteFile(arguments.first());
  const std::string text = std::string(loaded ? "loaded" : "rejected") + "\n" +
                           controller.document().createContentSnapshot().dump(2) + "\nunsupported: " +
                           controller.document().unsupportedZnteWidgetDetails().toStdString() + "\n";
  return MobileToolResult{loaded ? 0 : 1, QByteArray(text.data(), qsizetype(text.size())), {}};
}

MobileToolResult runSaveZnteCommand(const QStringList &arguments) {
  QStringList paths;
  bool share = false;
  bool redact = false;
  for (const QString &argument : arguments) {
    if (argument == QLatin1String("--share")) {
      share = true;
    } else if (argument == QLatin1String("--redact")) {
      // Options may stand before, between or after the two paths, since paths are collected
      // separately in their order.
      redact = true;
    } else if (argument.startsWith(QLatin1String("--"))) {
      return MobileToolResult{2, {}, kSaveZnteUsage};
    } else {
      paths << argument;
    }
  }
  // Redaction applies to share copies only, so asking for it alone is a usage error and not
  // silently ignored.
  if (paths.size() != 2 || (redact && !share)) {
    return MobileToolResult{2, {}, kSaveZnteUsage};
  }
  QFile snapshot(paths[0]);
  if (!snapshot.open(QIODevice::ReadOnly)) {
    return saveFailure("cannot read " + paths[0].toUtf8());
  }
  MobileLabelContentEditorController controller;
  if (auto failure = applyToolInput(controller, snapshot.readAll(), true)) {
    return *failure;
  }
  const QString out = paths[1];
  // The current picker is shared by the whole process. It must be in place before the save starts
  // and is taken out again once the save has finished, whether or not that succeeded.
  MobileFilePicker::setCurrent(std::make_shared<CommandLinePicker>(out));
  QCoro::Task<std::optional<QString>> saving = controller.document().saveToZnte(share, redact);
  const std::optional<QString> written = QCoro::waitFor(saving);
  MobileFilePicker::setCurrent(nullptr);
  if (!written) {
    return saveFailure("the label could not be saved");
  }
  if (share && !copyInto(*written, out)) {
    return saveFailure("cannot write " + out.toUtf8());
  }
  // For a share copy the path printed is the one the save wrote, not OUT, which received the copy.
  const QByteArray text =
      "name: " + MobileLabelDocument::znteFileName(controller.document().labelName()).toUtf8() +
      "\nwritten: " + written->toUtf8() + "\n";
  return MobileToolResult{0, text, {}};
}
