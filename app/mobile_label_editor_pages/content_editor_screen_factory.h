#pragma once

#include "core/json_fwd.h"

#include <QString>

#include <memory>

class MobileLabelContentEditorController;
class PhoneShell;

// The one way into the phone label editor: each editor route gets a controller of its
// own. A controller still registered is closed and removed first, then a new one is
// registered by type (the page and every panel find it there) and the page pushed.
class ContentEditorScreenFactory {
 public:
  static inline const QString kRoute = QStringLiteral("/mobileLabelContentEditor");

  // The route arguments: none for a draft opened from the draft list, else the label
  // setup page's map.
  static MobileLabelContentEditorController *open(
      PhoneShell &shell, std::shared_ptr<const nlohmann::ordered_json> routeArguments = nullptr);

  // Closes and removes the registered controller, if any.
  static void closeRegistered();
};
