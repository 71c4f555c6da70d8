// The app's own update check from the phone settings page.
#include "mobile_settings/app_version_source.h"

#include "core/exception_text.h"
#include "mobile_settings/version_controller.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile/phone_notices.h"
#include "platform/connectivity/connectivity.h"

#include <nlohmann/json.hpp>

namespace app_update_offer {
namespace {
Offer &installed() {
  static Offer current;
  return current;
}
}  // namespace
// Replaces whatever offer was there. Setting an empty function takes the offer away, and
// checkForUpdate() then goes back to logging the version it finds.
void setOffer(Offer offer) {
  installed() = std::move(offer);
}
const Offer &offer() {
  return installed();
}
}  // namespace app_update_offer

namespace {

// Any JSON value as text; strings without their quotes, null and missing as empty.
QString valueText(const nlohmann::ordered_json &record, const char *key) {
  // The tests run in this order because reading a missing key from a const JSON object is
  // undefined in nlohmann::json, so contains() has to pass before record[key] is touched.
  if (!record.is_object() || !record.contains(key) || record[key].is_null()) {
    return {};
  }
  const auto &value = record[key];
  // A string "1.4.0" comes back as 1.4.0, while a number 12 or an object goes through dump() and
  // comes back as its JSON text.
  return value.is_string() ? QString::fromStdString(value.get<std::string>())
                           : QString::fromStdString(value.dump());
}

}  // namespace

QCoro::Task<QString> VersionController::getCurrentAppVersion() {
  // "1.0.0" doubles as the mark for a version not read yet; with any other text initVersion() is
  // not run again.
  if (_versionText == QStringLiteral("1.0.0")) {
    co_await initVersion();
  }
  // A copy: co_return of a member would move out of it (QCoro moves a returned lvalue).
  const QString version = _versionText;
  co_return version;
}

// Walks the list from its end, so the result is in reverse order. With 1.2.0 installed, entries
// 1.1.0, 1.3.0, 1.4.0 give 1.4.0, 1.3.0. Entries that are no object or carry no version are
// dropped.
VersionController::Json VersionController::_filterChangelog(const Json &entries) const {
  Json kept = Json::array();
  if (!entries.is_array()) {
    return kept;
  }
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (!it->is_object()) {
      continue;
    }
    const QString version = valueText(*it, "version");
    if (!version.isEmpty() && compareVersions(version, _versionText) == 1) {
      kept.push_back(*it);
    }
  }
  return kept;
}

QCoro::Task<> VersionController::checkForUpdate() {
  auto &notices = phoneNotices();
  if (!platform::connectivity().current().any()) {
    notices.showError(i18n::tr(QStringLiteral("networkErrorTips")));
    co_return;
  }
  try {
    // The state of an earlier check is reset before the first co_await, so nothing stale is left
    // while the cloud is being asked.
    isAppUpdating = false;
    appUpdateProgress = 0;
    isAppUpdateReady = false;
    appUpdateMessage.clear();
    notices.showProgress(i18n::tr(QStringLiteral("checkUpdateTips")));
  } catch (...) {
    sdk_func::info(QStringLiteral("error:") + core::exceptionText(std::current_exception()));
    notices.dismiss();
    notices.showError(i18n::tr(QStringLiteral("DEF_LANG_CHECK_FOR_UPDATES_FAILURE")));
    co_return;
  }
  try {
    // Awaited for its effect on _versionText, which both comparisons below read; the returned copy
    // itself is not needed.
    auto reading = getCurrentAppVersion();
    const QString installed = co_await std::move(reading);
    (void)installed;
    // Without a registered source this stays an empty object: target is then empty and the check
    // ends with the "latest version" notice.
    Json answer = Json::object();
    if (auto *source = core::ServiceLocator::instance().tryFind<AppVersionSource>()) {
      auto asking = source->checkVersion();
      Json received = co_await std::move(asking);
      if (received.is_null()) {
        // The cloud did not answer: nothing is known about a newer version.
        notices.dismiss();
        notices.showError(i18n::tr(QStringLiteral("DEF_LANG_CHECK_FOR_UPDATES_FAILURE")));
        co_return;
      }
      answer = std::move(received);
    }
    QString target = valueText(answer, "latestVersion");
    // The mandatory version is a fallback, read when the answer has no latestVersion or an empty
    // one.
    if (target.isEmpty()) {
      target = valueText(answer, "mandatoryVersion");
    }
    const QString url = valueText(answer, "url");
    const Json changeLog =
        answer.is_object() && answer.contains("changeLog") ? answer["changeLog"] : Json::array();
    const Json newer = _filterChangelog(changeLog);  // read, not offered further
    (void)newer;
    if (!target.isEmpty() && compareVersions(target, _versionText) == 1) {
      // The progress notice goes before the offer is awaited, otherwise it would stay up for as
      // long as the offer runs.
      notices.dismiss();
      // The desktop offers the download page instead of installing by itself.
      if (const auto &offer = app_update_offer::offer()) {
        auto offering = offer(target, url);
        co_await std::move(offering);
      } else {
        sdk_func::info(QStringLiteral("[VersionController/checkForUpdate] newer version ") + target);
      }
      co_return;
    }
    notices.showInfo(i18n::tr(QStringLiteral("latestVersionTips")), 3000);
  } catch (...) {
    sdk_func::printConsole(QStringLiteral("[VersionController/checkForUpdate] ") +
                           core::exceptionText(std::current_exception()));
    notices.dismiss();
    notices.showError(i18n::tr(QStringLiteral("DEF_LANG_CHECK_FOR_UPDATES_FAILURE")));
  }
}
