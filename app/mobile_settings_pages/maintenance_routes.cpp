#include "mobile_settings_pages/maintenance_routes.h"

#include "mobile_settings_pages/maintenance_details_page.h"
#include "mobile_settings_pages/maintenance_log_page.h"
#include "mobile_settings_pages/maintenance_page.h"

#include "mobile_pages/phone_shell.h"

#include <optional>

namespace maintenance_routes {

namespace {

// Literals, not namespace-scope strings: install() runs during static initialisation.
constexpr const char *kDetailsRoute = "/maintenance/details";
constexpr const char *kLogRoute = "/maintenance/log";

struct DetailsArguments {
  bool isRoutine = true;
  int index = 0;
};

// The arguments of the details page being pushed; taken by its builder.
std::optional<DetailsArguments> &pendingDetails() {
  static std::optional<DetailsArguments> arguments;
  return arguments;
}

PhoneShell *shellOf(QWidget *from) {
  for (QWidget *up = from; up; up = up->parentWidget()) {
    if (auto *shell = qobject_cast<PhoneShell *>(up)) {
      return shell;
    }
  }
  return nullptr;
}

}  // namespace

void install() {
  phone_shell_parts::setRoute(QStringLiteral("/maintenance"), [] { return new MobileMaintenancePage; });
  phone_shell_parts::setRoute(QString::fromLatin1(kDetailsRoute), []() -> QWidget * {
    const std::optional<DetailsArguments> arguments = std::exchange(pendingDetails(), std::nullopt);
    if (!arguments) {
      return nullptr;
    }
    return new mobile_maintenance::MaintenanceDetailsPage(arguments->isRoutine, arguments->index);
  });
  phone_shell_parts::setRoute(QString::fromLatin1(kLogRoute), [] { return new MaintenanceLogPage; });
}

bool openDetails(QWidget *from, bool isRoutine, int index) {
  PhoneShell *shell = shellOf(from);
  if (!shell) {
    return false;
  }
  pendingDetails() = DetailsArguments{isRoutine, index};
  const bool pushed = shell->pushNamed(QString::fromLatin1(kDetailsRoute));
  pendingDetails().reset();
  return pushed;
}

bool openLog(QWidget *from) {
  PhoneShell *shell = shellOf(from);
  return shell && shell->pushNamed(QString::fromLatin1(kLogRoute));
}

}  // namespace maintenance_routes
