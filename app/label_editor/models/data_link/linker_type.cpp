#include "label_editor/models/data_link/linker_type.h"

#include <array>

namespace linker_type {

namespace {
constexpr std::array<const char *, count> kLinkerTypeNames{
    "Excel", "Serial", "DateTime", "InputVariable", "Const", "SharedVariable", "MySQL"};
}

QString name(LinkerType type) {
  return QString::fromLatin1(kLinkerTypeNames[int(type)]);
}

QString textForm(LinkerType type) {
  return QStringLiteral("LinkerType.") + name(type);
}

std::optional<LinkerType> fromName(const QString &text) {
  for (int i = 0; i < count; ++i)
    if (text == QLatin1String(kLinkerTypeNames[i]))
      return LinkerType(i);
  return std::nullopt;
}

std::optional<LinkerType> fromIndex(long long index) {
  if (index < 0 || index >= count)
    return std::nullopt;
  return LinkerType(int(index));
}

}  // namespace linker_type
