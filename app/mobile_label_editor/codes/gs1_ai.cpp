/*
 * Holds the table of GS1 application identifiers and checks, writes and reads elements against or
 * around it. Validation finds the table entry for a code and then applies that entry's format,
 * length and check digit rules to the value. Building and parsing element strings do not consult
 * the table, so an identifier unknown to it passes through both and is reported only by
 * validation.
 */
#include "mobile_label_editor/codes/gs1_ai.h"

#include <QDate>

#include <array>

namespace {

using F = Gs1AiFormat;
// Positions in this table are what indexOf returns, so reordering it changes those indexes.
// Entries whose last flag is set hold three digits of a four-digit code.
constexpr std::array<Gs1Ai, 28> kGs1Catalog{{
    {"00", "SSCC", F::numeric, 18, 18, true},
    {"01", "GTIN", F::numeric, 14, 14, true},
    {"02", "CONTENT", F::numeric, 14, 14, true},
    {"10", "BATCH/LOT", F::alphanumeric, 1, 20},
    {"21", "SERIAL", F::alphanumeric, 1, 20},
    {"20", "VARIANT", F::numeric, 2, 2},
    {"22", "CPV", F::alphanumeric, 1, 20},
    {"11", "PROD DATE", F::date6, 6, 6},
    {"12", "DUE DATE", F::date6, 6, 6},
    {"13", "PACK DATE", F::date6, 6, 6},
    {"15", "BEST BEFORE", F::date6, 6, 6},
    {"16", "SELL BY", F::date6, 6, 6},
    {"17", "USE BY/EXPIRY", F::date6, 6, 6},
    {"30", "VAR. COUNT", F::numeric, 1, 8},
    {"37", "COUNT", F::numeric, 1, 8},
    {"310", "NET WEIGHT (kg)", F::numeric, 6, 6, false, true},
    {"315", "NET VOLUME (l)", F::numeric, 6, 6, false, true},
    {"320", "NET WEIGHT (lb)", F::numeric, 6, 6, false, true},
    {"330", "GROSS WEIGHT (kg)", F::numeric, 6, 6, false, true},
    {"240", "ADDITIONAL ID", F::alphanumeric, 1, 30},
    {"241", "CUST. PART No.", F::alphanumeric, 1, 30},
    {"400", "ORDER NUMBER", F::alphanumeric, 1, 30},
    {"410", "SHIP TO LOC", F::numeric, 13, 13, true},
    {"414", "LOC No.", F::numeric, 13, 13, true},
    {"8004", "GIAI", F::alphanumeric, 1, 30},
    {"8018", "GSRN", F::numeric, 18, 18, true},
    {"91", "INTERNAL", F::alphanumeric, 1, 30},
    {"92", "INTERNAL", F::alphanumeric, 1, 30},
}};

bool isAi82Char(QChar c) {
  const char16_t u = c.unicode();
  if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) {
    return true;
  }
  static constexpr char16_t kPunctuation[] = u"!\"%&'()*+,-./_:;<=>?";
  for (const char16_t p : kPunctuation) {
    // The array includes the literal's closing zero, which must be skipped or a NUL character
    // would count as allowed.
    if (p != 0 && u == p) {
      return true;
    }
  }
  return false;
}

}  // namespace

QString Gs1Ai::displayCode() const {
  return variableLastDigit ? codeText() + QLatin1Char('n') : codeText();
}

QString Gs1Element::toString() const {
  return QLatin1Char('(') + ai + QLatin1Char(')') + value;
}

namespace Gs1AiCatalog {

std::span<const Gs1Ai> all() {
  return kGs1Catalog;
}

// Exact codes are tried over the whole table first, so a shortened match can never hide one.
// "3102" has no exact entry and is found as "310"; "310" itself also matches, in the first pass.
const Gs1Ai *lookup(const QString &code) {
  for (const Gs1Ai &ai : kGs1Catalog) {
    if (code == QLatin1String(ai.code)) {
      return &ai;
    }
  }
  if (code.size() > 1) {
    const QString shorter = code.left(code.size() - 1);
    for (const Gs1Ai &ai : kGs1Catalog) {
      if (ai.variableLastDigit && shorter == QLatin1String(ai.code)) {
        return &ai;
      }
    }
  }
  return nullptr;
}

int indexOf(const Gs1Ai *ai) {
  // Only a pointer into the table has an index; null or a copied entry gives -1.
  if (!ai || ai < kGs1Catalog.data() || ai >= kGs1Catalog.data() + kGs1Catalog.size()) {
    return -1;
  }
  return int(ai - kGs1Catalog.data());
}

}  // namespace Gs1AiCatalog

// Accepts ASCII digits only, not the digits of other scripts, which the check digit sum could not
// use. An empty text passes, so callers test for emptiness themselves.
bool Gs1Builder::_isAllDigits(const QString &value) {
  for (const QChar c : value) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
      return false;
    }
  }
  return true;
}

bool Gs1Builder::_isAi82(const QString &value) {
  for (const QChar c : value) {
    if (!isAi82Char(c)) {
      return false;
    }
  }
  return true;
}

// Expects digits, which validate has checked before calling.
bool Gs1Builder::_isValidYyMmDd(const QString &value) {
  if (value.size() != 6) {
    return false;
  }
  const int month = value.mid(2, 2).toInt();
  const int day = value.mid(4, 2).toInt();
  if (month < 1 || month > 12) {
    return false;
  }
  if (day == 0) {
    return true;  // a day not given
  }
  // The two-digit year is read as 2000 to 2099, which matters only for 29 February: 240229 is
  // valid and 230229 is not.
  const int year = 2000 + value.left(2).toInt();
  return day <= QDate(year, month, 1).daysInMonth();
}

std::optional<QString> Gs1Builder::mod10CheckDigit(const QString &digits) {
  if (digits.isEmpty() || !_isAllDigits(digits)) {
    return std::nullopt;
  }
  int sum = 0;
  int weight = 3;
  // Weights start with 3 at the rightmost digit whatever the length. For "123" the sum is 3*3 +
  // 2*1 + 1*3 = 14, so the digit is 6.
  for (qsizetype i = digits.size() - 1; i >= 0; --i) {
    sum += (digits[i].unicode() - '0') * weight;
    weight = weight == 3 ? 1 : 3;
  }
  // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
  return QString::number((10 - sum % 10) % 10);
}

// Reports the first failure only, in the order identifier, emptiness, characters, length, date,
// check digit. The later checks rely on the earlier ones: the date and check digit steps take
// digits of the right length for granted.
Gs1ValidationResult Gs1Builder::validate(const QString &aiCode, const QString &value) {
  const Gs1Ai *ai = Gs1AiCatalog::lookup(aiCode);
  if (!ai) {
    // An empty value counts as empty even under an unknown identifier.
    return {value.isEmpty() ? Gs1ValidationError::empty : Gs1ValidationError::unknownAi, {}};
  }
  if (value.isEmpty()) {
    return {Gs1ValidationError::empty, {}};
  }
  // Dates are held to digits here too, since only the alphanumeric format takes the wider set.
  const bool charactersOk = ai->format == Gs1AiFormat::alphanumeric ? _isAi82(value) : _isAllDigits(value);
  if (!charactersOk) {
    return {Gs1ValidationError::invalidCharacter, {}};
  }
  const int length = int(value.size());
  if (ai->minLength == ai->maxLength) {
    if (length != ai->minLength) {
      return {Gs1ValidationError::fixedLengthMismatch, {}};
    }
  } else if (length < ai->minLength || length > ai->maxLength) {
    return {Gs1ValidationError::lengthOutOfRange, {}};
  }
  if (ai->format == Gs1AiFormat::date6 && !_isValidYyMmDd(value)) {
    return {Gs1ValidationError::invalidDate, {}};
  }
  if (ai->checkDigit) {
    // The last character is the digit under test, so the sum runs over the rest; the expected
    // digit goes back with the error.
    const std::optional<QString> expected = mod10CheckDigit(value.left(value.size() - 1));
    if (expected && *expected != value.right(1)) {
      return {Gs1ValidationError::checkDigitMismatch, *expected};
    }
  }
  return {};
}

QString Gs1Builder::buildElementString(const std::vector<Gs1Element> &elements, bool useParentheses) {
  QString text;
  for (const Gs1Element &element : elements) {
    // An element without an identifier is left out with its value, while one with an empty value
    // still writes its brackets.
    if (element.ai.isEmpty()) {
      continue;
    }
    text += (useParentheses ? QLatin1Char('(') : QLatin1Char('[')) + element.ai +
            (useParentheses ? QLatin1Char(')') : QLatin1Char(']')) + element.value;
  }
  return text;
}

// Reads both bracket styles, even mixed: "(01)123[17]240229" gives 01 with "123" and 17 with
// "240229". Text before the first opener is ignored, and nothing is validated here.
std::vector<Gs1Element> Gs1Builder::parseElementString(const QString &text) {
  std::vector<Gs1Element> elements;
  const auto nextOpener = [&](qsizetype from) {
    for (qsizetype i = from; i < text.size(); ++i) {
      if (text[i] == QLatin1Char('(') || text[i] == QLatin1Char('[')) {
        return i;
      }
    }
    return qsizetype(-1);
  };
  qsizetype at = nextOpener(0);
  while (at >= 0) {
    // The closer must be of the opener's own kind; without one, parsing stops and keeps the
    // elements found so far.
    const QChar closer = text[at] == QLatin1Char('(') ? QLatin1Char(')') : QLatin1Char(']');
    const qsizetype close = text.indexOf(closer, at + 1);
    if (close < 0) {
      break;
    }
    const QString ai = text.mid(at + 1, close - at - 1);
    // A value runs up to the next opener of either kind, or to the end of the text.
    const qsizetype next = nextOpener(close + 1);
    // A group whose identifier is empty or not all digits is dropped with the text after it, and
    // reading goes on at the next opener.
    if (!ai.isEmpty() && _isAllDigits(ai)) {
      const qsizetype end = next < 0 ? text.size() : next;
      elements.push_back({ai, text.mid(close + 1, end - close - 1)});
    }
    at = next;
  }
  return elements;
}
