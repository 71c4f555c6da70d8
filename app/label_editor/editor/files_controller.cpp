#include "label_editor/editor/files_controller.h"

#include "core/logger.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/services/data_linking_serialization.h"
#include "label_editor/services/rfid_password_codec.h"
#include "label_editor/services/rfid_serialization.h"
#include "label_editor/services/serialization_manager.h"
#include "label_editor/utils/barcode_editor.h"
#include "label_editor/utils/label_editor_interpret_file.h"

#include <nlohmann/json.hpp>

#include <QPointer>

namespace label_editor {

namespace files_controller_notices {

void showCount(const char *key, int count) {
  label_editor_notices::showTip(
      QStringLiteral("0x000"), false,
      i18n::tr(QString::fromLatin1(key), {{QStringLiteral("n"), QString::number(count)}}));
}

}  // namespace files_controller_notices

QCoro::Task<bool> FilesController::retrieveStateFromFile(QString path) {
  using Json = nlohmann::ordered_json;
  QPointer<FilesController> self(this);
  LabelEditorController *editor = _editor;
  int unreadablePasswords = 0;
  int skipped = 0;
  int preserved = 0;
  bool ok = true;
  isLoadingFile = true;
  try {
    const QString text = LabelFileRepository::readFileAsString(path);
    Json decoded = SerializationManager::decodeLabelJson(text.toStdString());
    if (!decoded.is_object())
      throw LabelDocumentFormatError("the document is not an object");
    const Json document = RfidPasswordCodec::decryptTree(std::move(decoded), &unreadablePasswords);

    editor->clearAllStatus();
    if (const auto setting = document.find("labelsetting"); setting != document.end() && setting->is_object())
      editor->updateLabelEditorSetting(*setting);
    if (const auto linking = document.find("dataLinking"); linking != document.end() && linking->is_object())
      DataLinkingSerialization::deserializeDataLinking(*linking, *editor->dataLinker());
    if (const auto entries = document.find("widgetobjects");
        entries != document.end() && entries->is_array()) {
      for (const Json &entry : *entries) {
        auto restore = BarcodeManager::generateWidgetFromFile(entry, editor);
        const WidgetLoadOutcome outcome = co_await std::move(restore);
        if (!self)
          co_return false;
        if (outcome == WidgetLoadOutcome::dropped)
          ++skipped;
        else if (outcome == WidgetLoadOutcome::preserved)
          ++preserved;
      }
    }
    // Documents of the older form kept their workbook in a spreadsheet link.
    editor->dataLinker()->migrateLegacyExcelStateIfNeeded();
    if (const auto rfid = document.find("rfid"); rfid != document.end() && !rfid->is_null())
      RFIDSerialization::deserializeRFID(*rfid, *editor->rfidDataLinking());
    editor->rememberSerializedSource(document);
  } catch (const std::exception &error) {
    const QString reason = QString::fromUtf8(error.what());
    Logger::error(QStringLiteral("label document could not be opened: ") + path, reason);
    ok = false;
  }
  if (!self)
    co_return false;
  isLoadingFile = false;
  if (!ok) {
    label_editor_notices::showTip(QStringLiteral("0x000"), false, i18n::tr(QStringLiteral("fileIncorrect")));
    co_return false;
  }
  if (skipped > 0)
    files_controller_notices::showCount("widgetsSkippedOnLoad", skipped);
  if (preserved > 0)
    files_controller_notices::showCount("widgetsPreservedOnLoad", preserved);
  // A password that cannot be read loads as empty; the next save would write it so.
  if (unreadablePasswords > 0)
    files_controller_notices::showCount("rfidPasswordsUnreadable", unreadablePasswords);
  co_return true;
}

QCoro::Task<void> FilesController::writeToCurrentFile(QString text) {
  if (currentFilePath.isEmpty())
    throw LabelFileWriteError("the document has no file");
  auto write = label_editor_interpret_file::writeToFile(currentFilePath, text);
  co_await std::move(write);
}

QCoro::Task<bool> FilesController::openFile(QString path) {
  QPointer<FilesController> self(this);
  auto load = retrieveStateFromFile(path);
  const bool opened = co_await std::move(load);
  if (!self)
    co_return false;
  if (opened) {
    currentFilePath = path;
    addRecentFile(path);
  } else {
    removeRecentFile(path);
  }
  co_return opened;
}

QCoro::Task<void> FilesController::saveFile() {
  QPointer<FilesController> self(this);
  const QString path = currentFilePath;
  auto save = _editor->saveLabelEditorFile();
  co_await std::move(save);
  if (self)
    self->addRecentFile(path);
}

void FilesController::loadRecentFiles() {
  recentFiles = _repository.loadRecentFiles();
}

void FilesController::addRecentFile(const QString &path) {
  if (!path.isEmpty())
    recentFiles = _repository.addToRecentFiles(recentFiles, path);
}

void FilesController::removeRecentFile(const QString &path) {
  recentFiles = _repository.removeFromRecentFiles(recentFiles, path);
}

DirectoryScanResult FilesController::listLabelFolder(const QString &root) {
  DirectoryScanResult result =
      _repository.listAllFiles(root, nlohmann::ordered_json::object(), QStringLiteral(".znte"));
  fileTotal += result.fileCount;
  return result;
}

}  // namespace label_editor
