#include "shell/logind_keep_alive.h"

#include "core/service_locator.h"
#include "mobile/foreground_keep_alive.h"
#include "platform/power/logind_inhibitor.h"

#include <memory>

namespace logind_keep_alive {

namespace {

// The machine stays awake while the lock is held; the bus is first asked when a task
// needs it, never during the start-up.
class LogindKeepAlive final : public KeepAlivePlatform {
 public:
  QCoro::Task<bool> start(QString title, QString text) override {
    if (!_inhibitor) {
      _inhibitor = std::make_unique<platform::LogindInhibitor>();
    }
    // The reason is made before the co_await: GCC 12 destroys a temporary made inside a
    // co_await expression twice, which freed the shared text of the title under its owner.
    const QString reason = text.isEmpty() ? title : title + QStringLiteral(": ") + text;
    auto acquiring = _inhibitor->acquire(QStringLiteral("ZANTOR"), reason);
    co_return co_await std::move(acquiring);
  }
  QCoro::Task<> stop() override {
    if (_inhibitor) {
      _inhibitor->release();
    }
    co_return;
  }

 private:
  std::unique_ptr<platform::LogindInhibitor> _inhibitor;
};

}  // namespace

void registerKeepAlivePlatform() {
  auto &locator = core::ServiceLocator::instance();
  if (!locator.isRegistered<KeepAlivePlatform>()) {
    locator.put<KeepAlivePlatform>(std::make_unique<LogindKeepAlive>());
  }
}

}  // namespace logind_keep_alive
