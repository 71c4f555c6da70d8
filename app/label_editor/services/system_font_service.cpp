/*
 * Gathers font family names by handing a filtering callback through _enumerate to the platform
 * source and awaiting the end of the listing.
 */
#include "label_editor/services/system_font_service.h"

#include "platform/fonts/system_font_families.h"

#include <QSet>

#include <utility>

SystemFontService::SystemFontService(std::shared_ptr<platform::SystemFontFamilySource> source)
    : _source(source ? std::move(source) : std::shared_ptr(platform::makeSystemFontFamilySource())) {}

SystemFontService::~SystemFontService() = default;

QCoro::Task<> SystemFontService::_enumerate(std::function<void(const QString &)> onName) {
  // The listing keeps its source alive, whatever happens to this service meanwhile.
  const std::shared_ptr<platform::SystemFontFamilySource> source = _source;
  auto listing = source->enumerate(std::move(onName));
  co_await std::move(listing);
}

QCoro::Task<QStringList> SystemFontService::getSystemFontFamilyNames() {
  // The callback holds its own reference, so the set and the list live as long as either side uses
  // them.
  auto state = std::make_shared<std::pair<QSet<QString>, QStringList>>();
  try {
    auto listing = _enumerate([state](const QString &line) {
      const QString name = line.trimmed();
      if (name.isEmpty())
        return;
      // Lower case serves the comparison alone: "Arial" followed by "ARIAL" leaves "Arial" in the
      // list.
      const QString key = name.toLower();
      if (state->first.contains(key))
        return;
      state->first.insert(key);
      state->second.append(name);
    });
    co_await std::move(listing);
  } catch (...) {
  }
  // After an exception this holds the names gathered before it, possibly none.
  co_return state->second;
}
