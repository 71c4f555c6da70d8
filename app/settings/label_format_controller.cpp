/*
 * Lists the label formats stored on the printer and saves, renames, applies or removes them. Each
 * operation turns its input into a file name and goes through runOperation, which puts one key
 * into the shared globals::setProperty, has the utility function controller send everything
 * pending, and takes the key out again. After a successful send the list is read anew. The work is
 * done in coroutines, so the controller may be gone when one resumes; a QPointer is tested before
 * members are used again.
 */
#include "settings/label_format_controller.h"

#include "settings/settings_text.h"
#include "settings/settings_ui_hooks.h"
#include "settings/utility_function_controller.h"

#include "command/cmd_files.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <nlohmann/json.hpp>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace settings {

namespace label_formats {

constexpr int kLabelFormatFileType = 6;
const QString kSuffix = QStringLiteral(".json");

// The entries of a "fileList" whose names end in ".json"; none when the reply holds
// no list or an entry is not a map with a name.
std::optional<QList<QVariantMap>> labelFormatsOf(const nlohmann::ordered_json &reply) {
  if (!reply.is_object()) {
    return std::nullopt;
  }
  const auto list = reply.find("fileList");
  if (list == reply.end() || !list->is_array()) {
    return std::nullopt;
  }
  QList<QVariantMap> formats;
  for (const auto &entry : *list) {
    // One malformed entry makes the whole reply unreadable; it is not skipped like a file with
    // another ending.
    if (!entry.is_object() || !entry.contains("name")) {
      return std::nullopt;
    }
    const auto &name = entry["name"];
    const QString fileName = QString::fromStdString(name.is_string() ? name.get<std::string>() : name.dump());
    // The comparison is case-sensitive, so "a.JSON" is left out.
    if (!fileName.endsWith(kSuffix)) {
      continue;
    }
    // Going through JSON text turns the entry, nested values included, into Qt variants.
    QVariantMap map =
        QJsonDocument::fromJson(QByteArray::fromStdString(entry.dump())).object().toVariantMap();
    map.insert(QStringLiteral("name"), fileName);
    formats.append(map);
  }
  return formats;
}

}  // namespace label_formats

LabelFormatController::LabelFormatController(QObject *parent) : QObject(parent) {}

QCoro::Task<> LabelFormatController::refreshUI() {
  QPointer<LabelFormatController> self(this);
  // Cleared before the inquiry, so positions looked up while it runs find no entry and fileNameAt
  // gives "".
  labelFormats.clear();
  auto asking = sdk_func::fileInquire(label_formats::kLabelFormatFileType);
  const SdkReplyValue reply = co_await std::move(asking);
  // The controller may have been destroyed during the wait, so no member may be touched before
  // this test.
  if (!self) {
    co_return;
  }
  const auto *map = reply.get<nlohmann::ordered_json>();
  if (!map) {
    co_return;  // the inquiry failed: the list stays empty, no one is told
  }
  const auto formats = label_formats::labelFormatsOf(*map);
  if (!formats) {
    sdk_func::info(QStringLiteral("[labelFormat] the printer's file list could not be read"));
    co_return;
  }
  labelFormats = *formats;
  update();
}

// The operations on an existing entry rely on "" to refuse a position that is no longer in the
// list.
QString LabelFormatController::fileNameAt(int position) const {
  if (position < 0 || position >= labelFormats.size()) {
    return {};
  }
  return labelFormats[position].value(QStringLiteral("name")).toString();
}

QString LabelFormatController::shownName(const QString &fileName) {
  // remove() changes the string in place, hence the copy. "a.json.json" is shown as "a".
  QString shown = fileName;
  return shown.remove(label_formats::kSuffix);
}

QString LabelFormatController::cleanedName(const QString &typed) {
  return typed.trimmed();
}

// The trimmed name is tested, the same form that is sent, so a name of blanks alone is refused.
bool LabelFormatController::isUsableName(const QString &typed) {
  const QString name = cleanedName(typed);
  if (name.isEmpty()) {
    return false;
  }
  for (const QChar ch : name) {
    if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch.category() == QChar::Other_Control) {
      return false;
    }
  }
  return true;
}

// The name is taken by value because the coroutine can outlive the caller's string.
QCoro::Task<bool> LabelFormatController::saveFormat(QString name) {
  UtilityFunctionController *owner = controller();
  if (!owner || !owner->passHotspotPasswordGate()) {
    co_return false;
  }
  if (!isUsableName(name)) {
    sdk_func::info(QStringLiteral("[labelFormat] refused a name that cannot be a file name"));
    co_return false;
  }
  // The ending is added without looking for one: " Shop 1 " becomes "Shop 1.json", and "a.json"
  // becomes "a.json.json".
  auto running = runOperation(QStringLiteral("labelFormatSave"),
                              (cleanedName(name) + label_formats::kSuffix).toStdString());
  const bool done = co_await std::move(running);
  co_return done;
}

QCoro::Task<bool> LabelFormatController::renameFormat(int position, QString name) {
  UtilityFunctionController *owner = controller();
  if (!owner || !owner->passHotspotPasswordGate()) {
    co_return false;
  }
  // The position is turned into a name before anything is awaited, since a refresh can empty or
  // reorder the list. The printer gets the pair in the order old name, new name.
  const QString oldName = fileNameAt(position);
  if (oldName.isEmpty() || !isUsableName(name)) {
    sdk_func::info(QStringLiteral("[labelFormat] rename refused: no such entry or an unusable name"));
    co_return false;
  }
  auto running =
      runOperation(QStringLiteral("labelFormatModify"),
                   nlohmann::ordered_json::array(
                       {oldName.toStdString(), (cleanedName(name) + label_formats::kSuffix).toStdString()}));
  const bool done = co_await std::move(running);
  co_return done;
}

QCoro::Task<bool> LabelFormatController::applyFormat(int position) {
  const QString fileName = fileNameAt(position);
  if (fileName.isEmpty()) {
    co_return false;
  }
  auto running = runOperation(QStringLiteral("labelFormatApply"), fileName.toStdString());
  const bool done = co_await std::move(running);
  co_return done;
}

QCoro::Task<bool> LabelFormatController::removeFormat(int position) {
  const QString fileName = fileNameAt(position);
  if (fileName.isEmpty()) {
    co_return false;
  }
  auto running = runOperation(QStringLiteral("labelFormatRemove"), fileName.toStdString());
  const bool done = co_await std::move(running);
  co_return done;
}

// Runs one operation as a temporary pending property and answers whether the send succeeded. The
// loading notice is closed on success, failure and exception alike; the lower notice with the
// outcome is not shown when an exception passes through.
QCoro::Task<bool> LabelFormatController::runOperation(QString key, nlohmann::ordered_json value) {
  UtilityFunctionController *owner = controller();
  if (!owner) {
    co_return false;
  }
  QPointer<LabelFormatController> self(this);
  const QString notice = settings::tr(QStringLiteral("UpdatingConfiguration"));
  const std::function<void()> closeNotice = settingsUi().showLoadingNotice(notice);
  const std::string property = key.toStdString();
  // Indexing by key works on an object or null and throws on other JSON types, so anything else is
  // replaced by an empty object first.
  if (!globals::setProperty.is_object()) {
    globals::setProperty = nlohmann::ordered_json::object();
  }
  // Whatever else is pending travels in the same command and stays pending.
  globals::setProperty[property] = std::move(value);
  bool sent = false;
  try {
    auto sending = owner->sendAllSettingsWithHotspotGate();
    sent = co_await std::move(sending);
  } catch (...) {
    // The key must go even when the send throws, or the next send of the pending settings would
    // repeat the operation. The type is tested again because the shared value may have been
    // replaced during the wait, and erasing by key throws on a non-object.
    if (globals::setProperty.is_object()) {
      globals::setProperty.erase(property);
    }
    closeNotice();
    throw;
  }
  // A refused operation is taken out as well, so it is not retried along with later settings.
  if (globals::setProperty.is_object()) {
    globals::setProperty.erase(property);
  }
  closeNotice();
  settingsUi().showLowerNotice(notice, sent);
  // Up to here only locals and globals were used after the wait; refreshUI needs the controller
  // itself, so it must still exist.
  if (sent && self) {
    auto refreshing = refreshUI();
    co_await std::move(refreshing);
  }
  co_return sent;
}

LabelFormatController &labelFormatController() {
  auto &locator = core::ServiceLocator::instance();
  if (auto *found = locator.tryFind<LabelFormatController>()) {
    return *found;
  }
  // The locator receives ownership, so callers hold only a reference and must not delete it.
  return locator.put<LabelFormatController>(std::make_unique<LabelFormatController>());
}

}  // namespace settings
