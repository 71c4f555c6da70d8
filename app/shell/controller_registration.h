#pragma once

#include <QString>

#include <functional>
#include <vector>

// The long-lived controllers, registered in the service locator at start-up in this
// order. Each is made right before its registration, so a constructor may look up the
// rows above it. A row whose subsystem is not built yet has no factory: it is skipped
// and named in the log, never faked.
namespace controller_registration {

enum class Kind { ByType, Permanent, Lazy, Tagged, IfAbsent };

struct Row {
  const char *name;
  Kind kind;
  const char *tag = nullptr;
  // Makes and registers the controller; empty until its subsystem provides it.
  std::function<void()> registerIt;
};

// The table in its order (29 rows).
std::vector<Row> &rows();
// A subsystem provides the registration of its row (by controller name, and the tag
// for the two PrintersController rows).
void provide(const QString &name, std::function<void()> registerIt, const QString &tag = {});
// Registers every provided row in order; returns the names of the rows skipped.
QStringList initializeControllers();

}  // namespace controller_registration
