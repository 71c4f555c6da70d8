#pragma once

#include <qcoro/qcorotask.h>
#include <QRect>
#include <QString>

#include <optional>
#include <stdexcept>

namespace platform {

// What the system share sheet reports when it closes.
enum class ShareStatus { shared, dismissed, unavailable };

inline const char *shareStatusName(ShareStatus status) {
  switch (status) {
    case ShareStatus::shared:
      return "shared";
    case ShareStatus::dismissed:
      return "dismissed";
    case ShareStatus::unavailable:
      break;
  }
  return "unavailable";
}

// One file handed to another app: its path and MIME type, an accompanying text, and
// where the sheet points from on a tablet (none when the caller has no laid-out size).
struct ShareRequest {
  QString filePath;
  QString mimeType;
  QString text;
  std::optional<QRect> anchor;
};

// Thrown by a share sheet when the installed build has no share service at all.
class ShareServiceMissing : public std::runtime_error {
 public:
  explicit ShareServiceMissing(const std::string &what) : std::runtime_error(what) {}
};

// The system's share sheet, registered in the service locator. The file must stay
// where it is until share() has returned.
class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  virtual QCoro::Task<ShareStatus> share(ShareRequest request) = 0;
};

}  // namespace platform
