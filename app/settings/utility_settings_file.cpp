// Saving the printer's settings to a settings file and loading one back as a pending
// import that the next send transmits.

#include "settings/settings_file.h"
#include "settings/settings_file_values.h"
#include "settings/settings_text.h"
#include "settings/settings_ui_hooks.h"
#include "settings/utility_function_controller.h"

#include "core/outside_json.h"
#include "core/sdk_log.h"
#include "link/aes.h"
#include "link/globals.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStringDecoder>

#include <nlohmann/json.hpp>

#include <exception>

namespace settings_file {

using nlohmann::ordered_json;

namespace {

const ordered_json &objectOrEmpty(const ordered_json &map) {
  static const ordered_json empty = ordered_json::object();
  return map.is_object() ? map : empty;
}

}  // namespace

ordered_json document(const ordered_json &allProperty, const ordered_json &allInfo,
                      const ordered_json &printerSeries) {
  ordered_json doc = ordered_json::object();
  doc["allProperty"] = objectOrEmpty(allProperty);
  doc["allInfo"] = objectOrEmpty(allInfo);
  doc["printerSeries"] = objectOrEmpty(printerSeries);
  return doc;
}

QByteArray encode(const ordered_json &doc) {
  // Texts that are not valid UTF-8 are written with replacement characters rather
  // than ending the export.
  const std::string text = doc.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  return aes::encryptAesChunk(QByteArray::fromStdString(text));
}

std::optional<Contents> decode(const QByteArray &bytes, QString *error) {
  auto fail = [error](const QString &reason) -> std::optional<Contents> {
    if (error) {
      *error = reason;
    }
    return std::nullopt;
  };
  QByteArray plain;
  try {
    plain = aes::decryptAesChunk(bytes);
  } catch (const std::exception &e) {
    return fail(QStringLiteral("the file cannot be decrypted: ") + QString::fromUtf8(e.what()));
  }
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(plain);
  if (utf8.hasError()) {
    return fail(QStringLiteral("the file is not UTF-8 text"));
  }
  std::string parseError;
  const ordered_json doc =
      core::parseOutsideJson(std::string_view(plain.constData(), plain.size()), &parseError);
  if (doc.is_discarded()) {
    return fail(QStringLiteral("the file is not JSON: ") + QString::fromStdString(parseError));
  }
  if (!doc.is_object()) {
    return fail(QStringLiteral("the file's JSON is not an object"));
  }
  for (const char *member : {"allProperty", "allInfo", "printerSeries"}) {
    const auto it = doc.find(member);
    if (it == doc.end() || !it->is_object()) {
      return fail(QStringLiteral("the file lacks the object \"") + QLatin1String(member) + QLatin1Char('"'));
    }
  }
  // A value the pages cannot take would leave them half refilled and go out with the
  // next send: such a file is refused like a damaged one.
  if (const auto unfit = unfitValue(doc.at("allProperty"), doc.at("allInfo"), doc.at("printerSeries"))) {
    return fail(QStringLiteral("the file holds a value the settings cannot take: ") + *unfit);
  }
  return Contents{doc.at("allProperty"), doc.at("allInfo"), doc.at("printerSeries"),
                  text.contains(QLatin1String("printMode"))};
}

void keepPrinterAccountSetting(ordered_json &imported, const ordered_json &printerSettings) {
  const auto it =
      printerSettings.is_object() ? printerSettings.find("isEnableAccount") : printerSettings.end();
  if (printerSettings.is_object() && it != printerSettings.end() && it->is_boolean()) {
    imported["isEnableAccount"] = *it;
  } else {
    imported.erase("isEnableAccount");
  }
}

QString SavePath::path() const {
  if (folder.isEmpty()) {
    return name;
  }
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

SavePath savePathFor(const QString &chosen) {
  QString path = chosen;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  SavePath out;
  // A file right under the root keeps its root: "/backup" is not "backup".
  out.folder = slash < 0 ? QString() : (slash == 0 ? QStringLiteral("/") : path.left(slash));
  out.name = path.mid(slash + 1);
  if (!out.name.contains(QStringLiteral(".zntu"))) {
    out.name += QStringLiteral(".zntu");
  }
  return out;
}

}  // namespace settings_file

namespace settings {

using nlohmann::ordered_json;

namespace {

QString importFailedText() {
  return settings::tr(QStringLiteral("importFailed")) + QStringLiteral(":\r\n") +
         settings::tr(QStringLiteral("fileIncorrect"));
}

}  // namespace

bool UtilityFunctionController::saveAllInfo(const QString &folder, const QString &name,
                                            const ordered_json &document) {
  const QString path = settings_file::SavePath{folder, name}.path();
  // Written beside the old file and renamed over it: a failed write leaves any
  // existing file whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    sdk_func::error(QStringLiteral("saveAllInfo: cannot write ") + path + QStringLiteral(": ") +
                    file.errorString());
    return false;
  }
  const QByteArray bytes = settings_file::encode(document);
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    sdk_func::error(QStringLiteral("saveAllInfo: cannot write ") + path + QStringLiteral(": ") +
                    file.errorString());
    file.cancelWriting();
    return false;
  }
  return true;
}

QCoro::Task<> UtilityFunctionController::exportSettings() {
  QPointer<UtilityFunctionController> self(this);
  if (!globals::allProperty.is_object() || globals::allProperty.empty()) {
    if (!globals::isConnected) {
      settingsUi().showTip(QStringLiteral("0x001"), false, settings::tr(QStringLiteral("connectFail")));
      co_return;
    }
    const std::function<void()> closePanel =
        settingsUi().showLoadingNotice(settings::tr(QStringLiteral("RetrievingFromPrinter")));
    const bool read = co_await readBackForBatchSend();
    closePanel();
    if (!self) {
      co_return;
    }
    if (!read) {
      settingsUi().showTip(QStringLiteral("0x002"), false, settings::tr(QStringLiteral("getFail")));
      co_return;
    }
  }
  auto writing = writeSettingsFile(globals::allProperty);
  co_await std::move(writing);
}

QCoro::Task<> UtilityFunctionController::exportCurrentModify() {
  auto writing = writeSettingsFile(globals::setProperty);
  co_await std::move(writing);
}

QCoro::Task<> UtilityFunctionController::writeSettingsFile(ordered_json properties) {
  // The maps as they are now (after an import: the imported ones).
  const ordered_json document = settings_file::document(properties, globals::allInfo, globals::printerSeries);
  auto asking = settingsUi().getSaveLocation(QStringLiteral("allProperty"), {});
  const std::optional<QString> chosen = co_await std::move(asking);
  if (!chosen || chosen->isEmpty()) {
    co_return;
  }
  const settings_file::SavePath target = settings_file::savePathFor(*chosen);
  if (saveAllInfo(target.folder, target.name, document)) {
    sdk_func::info(QStringLiteral("[settings] settings file written: ") + target.path());
    settingsUi().showTip(QStringLiteral("0x000"), true, settings::tr(QStringLiteral("exportSuccess")));
  } else {
    settingsUi().showTip(QStringLiteral("0x008"), false, settings::tr(QStringLiteral("exportFailed")));
  }
}

QCoro::Task<> UtilityFunctionController::importSettings() {
  if (rejectWhileBatchSending(QStringLiteral("import"))) {
    co_return;
  }
  QPointer<UtilityFunctionController> self(this);
  auto login = settingsUi().showAdminLogin();
  const bool loggedIn = co_await std::move(login);
  if (!loggedIn || !self) {
    co_return;
  }
  auto opening = settingsUi().openFile({QString::fromLatin1(settings_file::kExtension)});
  const std::optional<QString> chosen = co_await std::move(opening);
  if (!chosen || chosen->isEmpty() || !self) {
    co_return;
  }
  const QString path = *chosen;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    sdk_func::error(QStringLiteral("import: cannot read ") + path + QStringLiteral(": ") +
                    file.errorString());
    settingsUi().showTip(QStringLiteral("0x029"), false, importFailedText());
    co_return;
  }
  // Read one byte past the limit, so that a file whose size the system does not
  // report is refused all the same.
  const QByteArray bytes = file.read(settings_file::kMaxImportBytes + 1);
  if (file.size() > settings_file::kMaxImportBytes || bytes.size() > settings_file::kMaxImportBytes) {
    sdk_func::error(QStringLiteral("import: ") + path + QStringLiteral(" is larger than 5 MB; not read"));
    settingsUi().showTip(QStringLiteral("0x029"), false,
                         settings::tr(QStringLiteral("utilityImportFileTooLarge")));
    co_return;
  }
  // The whole document is checked before anything changes.
  QString error;
  std::optional<settings_file::Contents> contents = settings_file::decode(bytes, &error);
  if (!contents) {
    sdk_func::error(QStringLiteral("import: ") + path + QStringLiteral(": ") + error);
    settingsUi().showTip(QStringLiteral("0x029"), false, importFailedText());
    co_return;
  }
  // Whether the printer asks for its administrator stays the printer's own setting:
  // the file's (another printer's, or edited) neither opens the login gate nor goes
  // out with the send. The maps still hold the printer's value after an earlier import.
  settings_file::keepPrinterAccountSetting(contents->allProperty, globals::allProperty);
  updateImport(true);
  updateSettingFileName(QFileInfo(path).fileName());
  globals::allProperty = std::move(contents->allProperty);
  globals::allInfo = std::move(contents->allInfo);
  globals::printerSeries = std::move(contents->printerSeries);
  initStatus();
  // The pages refill from the loaded maps on their own; the import does not wait.
  auto filling = [](QPointer<UtilityFunctionController> c) -> QCoro::Task<> {
    try {
      auto refilling = c->setValues();
      co_await std::move(refilling);
    } catch (const std::exception &e) {
      sdk_func::error(QStringLiteral("import: setValues failed: ") + QString::fromUtf8(e.what()));
    }
    if (c) {
      c->update();
    }
  }(self);
  Q_UNUSED(filling);
  if (!contents->mentionsPrintMode) {
    settingsUi().showTip(QStringLiteral("0x029"), false, importFailedText());
  }
}

void UtilityFunctionController::updateSettingFileName(const QString &name) {
  importFileName = name;
  update();
}

}  // namespace settings
