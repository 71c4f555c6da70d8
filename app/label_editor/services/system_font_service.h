#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform {
class SystemFontFamilySource;
}

// Lists the font families installed on the computer through the platform's listing.
class SystemFontService {
 public:
  // Without a source, the listing of the platform the application runs on.
  explicit SystemFontService(std::shared_ptr<platform::SystemFontFamilySource> source = nullptr);
  ~SystemFontService();

  // The installed family names, trimmed, unique without regard to case, in the order
  // listed. Never fails towards the caller.
  QCoro::Task<QStringList> getSystemFontFamilyNames();
  // Calls onName once per name line that the listing printed.
  QCoro::Task<> _enumerate(std::function<void(const QString &)> onName);

 private:
  std::shared_ptr<platform::SystemFontFamilySource> _source;
};
