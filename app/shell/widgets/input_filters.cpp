/*
 * Decides what a text field keeps after each edit. The flags are first reduced to one filter kind,
 * and applyInputFilter then sends the old and new text down one of two paths. Character filters
 * rebuild the text from what they allow, while address checks return either the new or the old
 * text whole. repairNumber stands apart from that path and works on the typed text alone.
 */
#include "shell/widgets/input_filters.h"

#include "core/number_entry.h"

#include <QRegularExpression>

namespace input_filters {

namespace {

// \z rather than $: a trailing line feed must not pass as the end of the text.
const QRegularExpression &ipv4Prefix() {
  // Each octet and each dot group is optional, so half-typed text passes: "192.168." matches,
  // while "256" fails because no alternative takes all three digits.
  static const QRegularExpression re(QStringLiteral(
      R"(^(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)?(\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)?){0,3}\z)"));
  return re;
}

const QRegularExpression &ipv6Prefix() {
  // Groups of up to four hex digits end in a colon, then an optional slash takes up to three
  // digits: "fe80::1/64" passes.
  static const QRegularExpression re(
      QStringLiteral(R"(^(([0-9a-fA-F]{0,4}:)*[0-9a-fA-F]{0,4}?(/[0-9]{0,3})?)?\z)"));
  return re;
}

}  // namespace

InputFilterKind chooseInputFilter(const InputFilterFlags &flags) {
  if (flags.isNumber) {
    return InputFilterKind::SignedNumber;
  }
  if (flags.isUnsignedInt) {
    return InputFilterKind::UnsignedInt;
  }
  if (flags.isUnsignedDouble) {
    return InputFilterKind::UnsignedDecimal;
  }
  if (flags.isIPV4) {
    return InputFilterKind::Ipv4;
  }
  if (flags.isIPV6) {
    return InputFilterKind::Ipv6;
  }
  if (flags.isDomain) {
    return InputFilterKind::Domain;
  }
  return InputFilterKind::Any;
}

// The class text goes unescaped between brackets, so a caller must escape a literal hyphen itself,
// as the signed filter does.
QString keepCharacters(const QString &newText, const QString &characterClass) {
  const QRegularExpression allowed(QStringLiteral("[") + characterClass + QStringLiteral("]"));
  QString kept;
  kept.reserve(newText.size());
  for (const QChar c : newText) {
    if (allowed.match(QString(c)).hasMatch()) {
      kept.append(c);
    }
  }
  return kept;
}

bool ipv4EditAccepted(const QString &oldText, const QString &newText) {
  return newText.isEmpty() || oldText.isEmpty() || newText.size() < oldText.size() ||
         ipv4Prefix().match(newText).hasMatch();
}

// Shorter text passes unchecked, so deleting from the middle of an address is not blocked.
bool ipv6EditAccepted(const QString &oldText, const QString &newText) {
  return newText.isEmpty() || newText.size() < oldText.size() || ipv6Prefix().match(newText).hasMatch();
}

QString applyInputFilter(InputFilterKind kind, const QString &oldText, const QString &newText) {
  switch (kind) {
    case InputFilterKind::SignedNumber:
      return keepCharacters(number_entry::decimalEdit(oldText, newText), QStringLiteral("0-9.\\-"));
    case InputFilterKind::UnsignedInt:
      return keepCharacters(newText, QStringLiteral("0-9"));
    case InputFilterKind::UnsignedDecimal:
      return keepCharacters(number_entry::decimalEdit(oldText, newText), QStringLiteral("0-9."));
    case InputFilterKind::Ipv4:
      return ipv4EditAccepted(oldText, newText) ? newText : oldText;
    case InputFilterKind::Ipv6:
      return ipv6EditAccepted(oldText, newText) ? newText : oldText;
    case InputFilterKind::Domain: {
      QString kept;
      for (const QChar c : newText) {
        if (!c.isSpace()) {
          kept.append(c);
        }
      }
      return kept;
    }
    case InputFilterKind::Any:
      break;
  }
  return newText;
}

std::optional<QString> repairNumber(const QString &typed) {
  std::optional<QString> repaired;
  const qsizetype minus = typed.indexOf(QLatin1Char('-'));
  if (minus > 0) {
    repaired = QStringLiteral("-");
  }
  // Runs last, so it overrides the minus repair when both apply. "1.2.3" has its last point at
  // index 3 and becomes "1.2".
  if (typed.count(QLatin1Char('.')) > 1) {
    repaired = typed.left(typed.lastIndexOf(QLatin1Char('.')));
  }
  return repaired;
}

}  // namespace input_filters
