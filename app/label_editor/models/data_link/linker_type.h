#pragma once

#include <QString>

#include <optional>

// The kinds of data link; the order is the value's index. Stored in JSON by name.
enum class LinkerType : int { Excel = 0, Serial, DateTime, InputVariable, Const, SharedVariable, MySQL };

namespace linker_type {

inline constexpr int count = 7;

// "Excel", "Serial", ... as written in JSON.
QString name(LinkerType type);
// "LinkerType." and the name, as log texts show a kind.
QString textForm(LinkerType type);
std::optional<LinkerType> fromName(const QString &name);
std::optional<LinkerType> fromIndex(long long index);

}  // namespace linker_type
