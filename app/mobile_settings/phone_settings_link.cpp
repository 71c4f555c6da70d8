#include "mobile_settings/phone_settings_link.h"

#include "command/cmd_info.h"
#include "core/clock.h"
#include "core/completion.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "link/globals_printer_records.h"
#include "mobile/mobile_command_activity.h"
#include "mobile/phone_settings_port.h"

#include <memory>

namespace phone_settings_link {

namespace {

constexpr qint64 kEnsureLimitMs = 12000;

QString currentTargetKey() {
  const QString id = globals::mobilePrinterTargetId(globals::currentMobilePrinter);
  return id.isEmpty() ? globals::currentIp : id;
}

// Empties the three records and reads them again from the current printer.
QCoro::Task<bool> readThreeRecords() {
  if (!globals::isConnected) {
    co_return false;
  }
  globals::allProperty = nlohmann::ordered_json::object();
  globals::allInfo = nlohmann::ordered_json::object();
  globals::printerSeries = nlohmann::ordered_json::object();
  const bool property = co_await sdk_func::getAllproperty();
  const bool info = co_await sdk_func::getAllInfo();
  co_await sdk_func::getPrinterSeries();
  co_return property &&info;
}

class PhoneSettingsLink final : public PhoneSettingsPort {
 public:
  void prepareForConnectionTarget(const nlohmann::ordered_json &) override {}

  QCoro::Task<bool> retrieveFromPrinter() override {
    // Two reads for one printer run once.
    co_return co_await MobilePrinterQueryCoordinator::instance().runCoalesced(
        [] { return readThreeRecords(); }, currentTargetKey());
  }

  QCoro::Task<bool> ensureCurrentPrinterData() override {
    if (globals::isConnected && globals::allInfo.is_object() && !globals::allInfo.empty() &&
        globals::allProperty.is_object() && !globals::allProperty.empty()) {
      co_return true;
    }
    const QString key = currentTargetKey();
    core::Completion done;
    auto result = std::make_shared<std::optional<bool>>();
    auto error = std::make_shared<std::exception_ptr>();
    const core::TimerId limit =
        core::clock().callAfter(kEnsureLimitMs, nullptr, [done]() mutable { done.complete(); });
    [](PhoneSettingsLink *self, core::Completion d, std::shared_ptr<std::optional<bool>> out,
       std::shared_ptr<std::exception_ptr> err) -> QCoro::Task<> {
      try {
        *out = co_await self->retrieveFromPrinter();
      } catch (...) {
        *err = std::current_exception();
      }
      d.complete();
    }(this, done, result, error);
    co_await done;
    core::clock().cancel(limit);
    if (*error) {
      std::rethrow_exception(*error);
    }
    if (!result->has_value()) {
      sdk_func::error(QStringLiteral("[Utility.ensureCurrentPrinterData] 当前目标取数超时: ") + key);
      co_return false;
    }
    co_return **result;
  }

  void clearAdminCredentials() override {}
  bool isFirmwareWriteActive() const override { return false; }
};

}  // namespace

void registerPhoneSettingsPort() {
  auto &locator = core::ServiceLocator::instance();
  if (!locator.isRegistered<PhoneSettingsPort>()) {
    locator.put<PhoneSettingsPort>(std::make_unique<PhoneSettingsLink>());
  }
}

}  // namespace phone_settings_link
