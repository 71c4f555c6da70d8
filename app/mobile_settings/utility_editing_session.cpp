// The settings page's editing session (its edits kept apart from the ones pending
// before it opened) and the stored-settings actions.
#include "mobile_settings/utility_controller.h"

#include "core/exception_text.h"

#include "mobile_settings/utility_save_location.h"

#include "core/logger.h"
#include "i18n/app_localization.h"
#include "link/aes.h"
#include "link/globals.h"
#include "mobile/phone_notices.h"
#include "settings/settings_file.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QPointer>
#include <QSaveFile>

#include <sys/stat.h>

#include <exception>
#include <stdexcept>

namespace {

using nlohmann::ordered_json;

constexpr int kSaveToastMs = 5000;

QString saveTr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// The document as the phone stores it: the three maps with a two-space indent, UTF-8,
// encrypted piece by piece like every settings file, so the desktop import reads it.
QByteArray encryptedDocument() {
  const ordered_json doc =
      settings_file::document(globals::allProperty, globals::allInfo, globals::printerSeries);
  const std::string text = doc.dump(2, ' ', false, ordered_json::error_handler_t::replace);
  return aes::encryptAesChunk(QByteArray::fromStdString(text));
}

// Written beside the target and renamed over it, readable by its owner only from the
// first byte on: the document holds the printer's network passwords.
void writeOwnerOnly(const QString &path, const QByteArray &bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    throw std::runtime_error(("cannot write " + path + ": " + file.errorString()).toStdString());
  }
  if (::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
    file.cancelWriting();
    throw std::runtime_error(("cannot restrict " + path).toStdString());
  }
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    throw std::runtime_error(("cannot write " + path + ": " + reason).toStdString());
  }
}

}  // namespace

void MobileUtilityController::beginEditingSession(const QString &connectionKey) {
  if (_editingSessionActive) {
    return;  // the first session's key and copy stay
  }
  _connectionTargetKey = connectionKey;
  *_preEditingPendingSettings = globals::setProperty;
  _preEditingPendingChangeCount = globals::pendingChangeCount;
  globals::setProperty = ordered_json::object();
  globals::pendingChangeCount = 0;
  _clearNetworkGroupTouchedKeys();
  _editingSessionActive = true;
}

void MobileUtilityController::discardEditingSession(bool notifyListeners) {
  if (!_editingSessionActive) {
    return;
  }
  _restorePreEditingState();
  if (notifyListeners) {
    update();
  }
}

void MobileUtilityController::_restorePreEditingState() {
  globals::setProperty = *_preEditingPendingSettings;
  globals::pendingChangeCount = _preEditingPendingChangeCount;
  _clearNetworkGroupTouchedKeys();
  _editingSessionActive = false;
  *_preEditingPendingSettings = ordered_json::object();
  _preEditingPendingChangeCount = 0;
}

QCoro::Task<> MobileUtilityController::saveInMobile() {
  if (_activeDeviceOperation) {
    _showDeviceBusy();
    co_return;
  }
  QPointer<MobileUtilityController> self(this);
  _setActiveDeviceOperation(QStringLiteral("save"));
  std::exception_ptr failure;
  try {
    auto saving = _saveInMobileImpl();
    co_await std::move(saving);
  } catch (...) {
    failure = std::current_exception();
  }
  if (self && _activeDeviceOperation == QStringLiteral("save")) {
    _setActiveDeviceOperation(std::nullopt);
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
}

QCoro::Task<> MobileUtilityController::_saveInMobileImpl() {
  try {
    if (!globals::allProperty.is_object() || globals::allProperty.empty()) {
      if (!globals::isConnected) {
        phoneNotices().showError(saveTr("notConnected"), kSaveToastMs);
        co_return;
      }
      phoneNotices().showProgress(saveTr("gettingPrinterData"));
      auto reading = _retrieveFromPrinterImpl(false);
      const bool read = co_await std::move(reading);
      if (!read) {
        phoneNotices().showError(saveTr("getPrinterDataFail"), kSaveToastMs);
        co_return;
      }
    }
    const QByteArray bytes = encryptedDocument();
    phoneNotices().dismiss();

    const QString model = globals::allInfo.is_object() && globals::allInfo.contains("model") &&
                                  globals::allInfo["model"].is_string()
                              ? QString::fromStdString(globals::allInfo["model"].get<std::string>())
                              : QString();
    auto asking = utility_save_location::choose(
        utility_save_location::suggestedPath(model, QDateTime::currentDateTime()));
    const std::optional<QString> chosen = co_await std::move(asking);
    if (!chosen || chosen->isEmpty()) {
      co_return;  // cancelled: nothing to tell
    }
    const settings_file::SavePath target = settings_file::savePathFor(*chosen);
    writeOwnerOnly(target.path(), bytes);
    Logger::info(QStringLiteral("[Utility/saveInMobile] settings file written: ") + target.path());
    phoneNotices().showSuccess(saveTr("exportSuccess"), kSaveToastMs);
  } catch (...) {
    Logger::error(QStringLiteral("[Utility/saveInMobile] 保存失败"),
                  core::exceptionText(std::current_exception()));
    phoneNotices().showError(saveTr("saveFail"), kSaveToastMs);
  }
}

QCoro::Task<> MobileUtilityController::importInMobile() {
  if (_activeDeviceOperation) {
    _showDeviceBusy();
    co_return;
  }
  QPointer<MobileUtilityController> self(this);
  _setActiveDeviceOperation(QStringLiteral("import"));
  std::exception_ptr failure;
  try {
    auto importing = _importInMobileImpl();
    co_await std::move(importing);
  } catch (...) {
    failure = std::current_exception();
  }
  if (self && _activeDeviceOperation == QStringLiteral("import")) {
    _setActiveDeviceOperation(std::nullopt);
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
}

QCoro::Task<> MobileUtilityController::_importInMobileImpl() {
  co_return;  // the phone loads no settings files
}
