#pragma once

#include "label_editor/editor/files_controller.h"
#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/utils/label_editor_interpret_file.h"
#include "support/document_config.h"
#include "support/editor_fixture.h"
#include "support/print_support.h"
#include "testing/clock_steps.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"

#include "core/memory_preferences.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// Answers the file operations' dialogs as a test sets them, and counts the questions.
class ScriptedFileDialogs : public label_editor::FileOperationDialogs {
 public:
  QStringList openAnswer;
  std::optional<QString> saveAnswer;
  bool confirmAnswer = true;
  int opens = 0;
  int saves = 0;
  QStringList questions;

  QCoro::Task<QStringList> openLabelFiles() override {
    ++opens;
    co_return openAnswer;
  }
  QCoro::Task<std::optional<QString>> saveLabelLocation(QString) override {
    ++saves;
    co_return saveAnswer;
  }
  QCoro::Task<bool> confirm(QString message) override {
    questions << message;
    co_return confirmAnswer;
  }
};

// What a file operation did with its bottom panel, in order ("loading", "done:true").
class RecordingFileTips : public label_editor::FileOperationTips {
 public:
  QStringList events;
  void showLoading() override { events << QStringLiteral("loading"); }
  void operationDone(bool success) override {
    events << (success ? QStringLiteral("done:true") : QStringLiteral("done:false"));
  }
};

// An editor with its files controller, scripted dialogs, recorded tips and toasts, the
// test clock, a 203 dpi printer, memory preferences and a temporary folder.
class FileFlowsFixture : public EditorFixture {
 protected:
  using Json = nlohmann::ordered_json;

  FileFlowsFixture() {
    label_editor_notices::setTipHandler([this](const QString &code, bool success, const QString &message) {
      notices.push_back(message);
      noticeLooks.push_back(code + (success ? QStringLiteral(" prompt") : QStringLiteral(" failure")));
    });
    label_editor_notices::setToastHandler([this](const QString &message) { toasts.push_back(message); });
    files()->setDialogs(dialogs);
    editor.setPrinterProfile(&profile);
    // The log capture stops a clock of its own; the fixture's drives the test.
    core::setClock(&clock);
  }
  ~FileFlowsFixture() override {
    label_editor_notices::setTipHandler({});
    label_editor_notices::setToastHandler({});
    label_editor_interpret_file::setWriter({});
    label_editor::FilesController::setAppendProbe({});
  }

  label_editor::FilesController *files() { return editor.computerFiles(); }
  TabManager *tabs() { return editor.tabManager(); }
  QString path(const QString &name) const { return dir.filePath(name); }

  void writeFile(const QString &file, const QByteArray &bytes) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }
  void writeDocument(const QString &file, const Json &document) {
    writeFile(file, QByteArray::fromStdString(document.dump()));
  }
  // Whether the application log holds the text (entries unwrapped).
  bool logged(const QString &text) const {
    static const QRegularExpression wrap(QStringLiteral("\\r?\\n {20,}"));
    return log.text().remove(wrap).contains(text);
  }
  static QByteArray readBytes(const QString &file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }
  static Json readDocument(const QString &file) { return Json::parse(readBytes(file).toStdString()); }

  // A document with the label settings and element entries given.
  static Json document(Json labelSetting, Json entries = Json::array()) {
    return Json{{"name", "Label Editor File"},
                {"version", "1.0"},
                {"schemaVersion", 2},
                {"tag", ".znte"},
                {"labelsetting", std::move(labelSetting)},
                {"widgetobjects", std::move(entries)}};
  }
  // The same with the entries listed in braces. A braced single JSON value is a list of
  // it to GCC and the value itself to clang, so a one-entry list goes through here.
  static Json document(Json labelSetting, std::initializer_list<Json> entries) {
    Json list = Json::array();
    for (const Json &entry : entries)
      list.push_back(entry);
    return document(std::move(labelSetting), std::move(list));
  }

  // The stored entry of a text element made in a scratch editor.
  Json textEntry(const QString &uuid, double x, double y, Json extraValues = Json::object()) {
    LabelEditorController scratch;
    auto element = std::make_shared<TextWidgetController>(&scratch, uuid);
    scratch.addLabelItem(element, element->returnCopyValues());
    element->setXPos(x);
    element->setYPos(y);
    Json entry = element->returnCopyValues();
    for (auto it = extraValues.begin(); it != extraValues.end(); ++it)
      entry["values"][it.key()] = it.value();
    return entry;
  }
  // Runs the task to its end, moving the clock through its pauses (at most limitMs).
  template <class T>
  T run(QCoro::Task<T> task, qint64 limitMs = 2000) {
    RunningTask<T> running(std::move(task));
    for (qint64 spent = 0; !running.done() && spent < limitMs; spent += 50)
      testing_support::stepClock(clock, 50);
    EXPECT_TRUE(running.done());
    if constexpr (std::is_void_v<T>) {
      if (running.done())
        running.take();
    } else {
      return running.done() ? running.take() : T{};
    }
  }

  LogCapture log;
  ScopedPassphraseConfig passphrase;
  core::MemoryPreferences store;
  core::ScopedPreferences scopedStore{store};
  QTemporaryDir dir;
  FixedPrinterProfile profile{0};
  std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
  std::shared_ptr<RecordingFileTips> tips = std::make_shared<RecordingFileTips>();
  QStringList notices;
  QStringList noticeLooks;  // each notice's code and look ("0x003 failure")
  QStringList toasts;
};
