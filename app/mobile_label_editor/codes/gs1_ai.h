#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>
#include <span>
#include <vector>

// GS1 application identifiers: the built-in catalog, the checks of one element and
// the element strings "(01)...(17)..." / "[01]...[17]...". Pure text work.

enum class Gs1AiFormat { numeric, alphanumeric, date6 };

enum class Gs1ValidationError {
  empty,
  fixedLengthMismatch,
  lengthOutOfRange,
  invalidCharacter,
  invalidDate,
  checkDigitMismatch,
  unknownAi
};

struct Gs1Ai {
  const char *code;
  const char *title;
  Gs1AiFormat format;
  int minLength;
  int maxLength;
  bool checkDigit = false;
  // A fourth digit that varies (the decimals of a measure); code holds the first three.
  bool variableLastDigit = false;

  bool fixedLength() const { return minLength == maxLength; }
  QString codeText() const { return QString::fromLatin1(code); }
  // 310n for a varying last digit, else the code.
  QString displayCode() const;
};

struct Gs1Element {
  QString ai;
  QString value;

  bool operator==(const Gs1Element &) const = default;
  // "(" + ai + ")" + value.
  QString toString() const;
};

// Consistent with ==: both texts.
inline size_t qHash(const Gs1Element &element, size_t seed = 0) {
  return qHashMulti(seed, element.ai, element.value);
}

struct Gs1ValidationResult {
  std::optional<Gs1ValidationError> error;
  // Only with checkDigitMismatch: the digit the data should end with.
  QString expectedCheckDigit;
};

namespace Gs1AiCatalog {
// The 28 entries in list order.
std::span<const Gs1Ai> all();
// The entry of exactly this code, else one with a varying last digit whose code is
// this one less its last character.
const Gs1Ai *lookup(const QString &code);
// The entry's position in all(), -1 for none.
int indexOf(const Gs1Ai *ai);
}  // namespace Gs1AiCatalog

class Gs1Builder {
 public:
  static Gs1ValidationResult validate(const QString &ai, const QString &value);
  // The GS1 mod-10 digit (weights 3, 1, ... from the right); none unless all digits.
  static std::optional<QString> mod10CheckDigit(const QString &digits);
  static QString buildElementString(const std::vector<Gs1Element> &elements, bool useParentheses);
  static std::vector<Gs1Element> parseElementString(const QString &text);

  static bool _isValidYyMmDd(const QString &value);
  // GS1 character set 82; an empty text passes.
  static bool _isAi82(const QString &value);
  static bool _isAllDigits(const QString &value);
};
