#pragma once

#include <QString>

#include <optional>

// What a text field lets through, and the repairs of a signed-number field: plain
// functions over the text before and after an edit.
namespace input_filters {

enum class InputFilterKind { SignedNumber, UnsignedInt, UnsignedDecimal, Ipv4, Ipv6, Domain, Any };

struct InputFilterFlags {
  bool isNumber = false;
  bool isUnsignedInt = false;
  bool isUnsignedDouble = false;
  bool isIPV4 = false;
  bool isIPV6 = false;
  bool isDomain = false;
};

// The first flag that is set picks the filter, in the order of the fields above.
InputFilterKind chooseInputFilter(const InputFilterFlags &flags);

// The text that an edit from oldText to newText leaves: character filters drop the
// characters they do not allow and keep the rest; the address checks take the whole
// edit or none of it (then oldText stays). The number filters follow the program's
// number-entry rule first (core/number_entry.h): "," or "." is the decimal mark, kept
// as ".", and an edit that would give a second mark is refused.
QString applyInputFilter(InputFilterKind kind, const QString &oldText, const QString &newText);

// newText without the characters outside the class ("0-9.", for instance, as inside
// a bracket expression).
QString keepCharacters(const QString &newText, const QString &characterClass);

// Whether the address checks accept an edit; every prefix of an address passes.
bool ipv4EditAccepted(const QString &oldText, const QString &newText);
bool ipv6EditAccepted(const QString &oldText, const QString &newText);

// The repair of a signed-number field for the text as typed: a "-" that is not in
// front leaves "-" alone; a second "." cuts the text before its last ".". None when
// the text needs no repair.
std::optional<QString> repairNumber(const QString &typed);

}  // namespace input_filters
