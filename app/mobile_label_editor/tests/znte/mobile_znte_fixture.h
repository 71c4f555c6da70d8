#pragma once

#include "core/service_locator.h"
#include "label_editor/services/rfid_password_codec.h"
#include "label_editor/services/serialization_manager.h"
#include "link/globals.h"
#include "mobile/phone_notices.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Answers the picker with a set path (none: the user cancelled) and keeps what it was
// asked.
class ScriptedZntePicker : public MobileFilePicker {
 public:
  std::optional<QString> answer;
  QList<QStringList> asked;
  QCoro::Task<std::optional<QString>> pickFile(QStringList extensions) override {
    asked.append(extensions);
    co_return answer;
  }
  // The save dialog: answered with saveAnswer; what it offered is kept.
  std::optional<QString> saveAnswer;
  QStringList saveAsked;
  QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName,
                                               QStringList extensions) override {
    saveAsked = {title, suggestedName, extensions.join(QLatin1Char(','))};
    std::optional<QString> path = saveAnswer;  // co_return moves from what it is given
    co_return path;
  }
  bool replaceAnswer = false;
  QStringList replaceAsked;
  QCoro::Task<bool> confirmReplace(QString path) override {
    replaceAsked.append(path);
    co_return replaceAnswer;
  }
};

// The toasts of a test, with their durations.
class RecordingZnteNotices : public PhoneNotices {
 public:
  QStringList infos;
  QList<int> durations;
  void showInfo(const QString &text, int durationMs) override {
    infos.append(text);
    durations.append(durationMs);
  }
  void showError(const QString &, int) override {}
  void showSuccess(const QString &, int) override {}
  void showProgress(const QString &) override {}
  void dismiss() override {}
  QCoro::Task<MobileDialogResult> confirm(ConfirmRequest) override { co_return MobileDialogResult::confirm; }
  QCoro::Task<MobileDialogResult> showWarningDialog(QString, QString, Action, Action, ShouldShow) override {
    co_return MobileDialogResult::confirm;
  }
};

// A controller, a scripted picker and notices, the printer at 300 dpi, and a folder
// for the documents a test writes.
class ZnteLoadFixture : public testing::Test {
 protected:
  using Json = nlohmann::ordered_json;
  static constexpr double S = 185.0 / 26.0;

  ZnteLoadFixture() {
    savedSeries = globals::printerSeries;
    globals::printerSeries = Json::object();
    globals::printerSeries["tphDpi"] = 1;
    MobileExcelCache::clear();
    picker = std::make_shared<ScriptedZntePicker>();
    MobileFilePicker::setCurrent(picker);
    auto &locator = core::ServiceLocator::instance();
    locator.remove<PhoneNotices>({}, /*force=*/true);
    auto recording = std::make_unique<RecordingZnteNotices>();
    notices = recording.get();
    locator.put<PhoneNotices>(std::move(recording));
  }
  ~ZnteLoadFixture() override {
    core::ServiceLocator::instance().remove<PhoneNotices>({}, /*force=*/true);
    MobileFilePicker::setCurrent(nullptr);
    globals::printerSeries = savedSeries;
    MobileExcelCache::clear();
  }

  // A document of the desktop format with the label setting and element entries.
  static Json document(Json labelSetting, std::initializer_list<Json> entries) {
    Json doc = Json::object();
    doc["name"] = "label";
    doc["version"] = "1.0";
    doc["tag"] = "";
    doc["labelsetting"] = std::move(labelSetting);
    doc["widgetobjects"] = Json::array();
    for (const auto &entry : entries) {
      doc["widgetobjects"].push_back(entry);
    }
    return doc;
  }
  static Json entry(const char *uuid, Json values) {
    return Json{{"uuid", uuid}, {"values", std::move(values)}};
  }

  // Writes the document as the desktop saves it (passwords encrypted) and picks it.
  QString writeAndPick(const Json &doc, const QString &name = QStringLiteral("doc.znte")) {
    const QString path = folder.filePath(name);
    writeText(path, SerializationManager::encodeLabelJson(RfidPasswordCodec::encryptTree(doc)));
    picker->answer = path;
    return path;
  }
  static void writeText(const QString &path, const std::string &text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
  }

  bool load() { return QCoro::waitFor(controller.document().loadFromZnte()); }
  bool loadDocument(const Json &doc) {
    writeAndPick(doc);
    return load();
  }
  // The only converted shape of a document with one element.
  MobileShapePtr convertOne(Json values) {
    EXPECT_TRUE(loadDocument(document(Json::object(), {entry("e1", std::move(values))})));
    EXPECT_EQ(writableShapesOf(controller.document()).size(), 1u);
    return writableShapesOf(controller.document()).empty() ? nullptr
                                                           : writableShapesOf(controller.document()).front();
  }

  Json savedSeries;
  QTemporaryDir folder;
  std::shared_ptr<ScriptedZntePicker> picker;
  RecordingZnteNotices *notices = nullptr;
  MobileLabelContentEditorController controller;
};
