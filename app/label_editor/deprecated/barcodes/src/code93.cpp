/*
 * Encodes text as Code 93, where a character's position in one string is both its value and its
 * index into the width table. The generator sends the start pattern and the data while collecting
 * the values, then derives the two check characters from them, so the checks can only follow the
 * whole data. For n characters the symbol has 9 * (n + 4) + 1 modules: "A1" takes 55.
 */
#include "label_editor/deprecated/barcodes/src/code93.h"

#include "label_editor/deprecated/barcodes/src/barcode_exception.h"

#include <array>

namespace deprecated {

namespace {

// The data characters by their value 0 to 42; the shift characters 43 to 46 stand
// for no character of their own.
constexpr const char *kCode93Characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

// Values 0 to 46 of AIM USS Code 93 as bar/space widths.
constexpr std::array<const char *, 47> kCode93Widths{
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
    "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211"};
constexpr const char *kCode93StartStopWidths = "111141";

// Weighted from the last value to the first, the weights running 1..limit and again.
int code93WeightedSum(const std::vector<int> &values, int firstWeight, int limit) {
  int sum = 0;
  int weight = firstWeight;
  for (auto it = values.rbegin(); it != values.rend(); ++it) {
    sum += *it * weight;
    // The weight falls back to 1 after the limit even when it began at 2: with limit 15 it runs 2
    // to 15, then 1 to 15.
    weight = weight == limit ? 1 : weight + 1;
  }
  return sum;
}

}  // namespace

std::set<int> BarcodeCode93::charSet() const {
  std::set<int> characters;
  for (const char *c = kCode93Characters; *c; ++c) {
    characters.insert(*c);
  }
  return characters;
}

// K is computed as if C had been appended to the values: C has weight 1, hence the added c, and
// the data start at 2. For "A1" (values 10 and 1), C = 1 * 1 + 10 * 2 = 21 and K = (1 * 2 + 10 * 3
// + 21) % 47 = 6.
std::pair<int, int> BarcodeCode93::checkValues(const std::vector<int> &values) {
  const int c = code93WeightedSum(values, 1, 20) % 47;
  const int k = (code93WeightedSum(values, 2, 15) + c) % 47;
  return {c, k};
}

QCoro::Generator<bool> BarcodeCode93::convert(QString data) const {
  const QString characters = QString::fromLatin1(kCode93Characters);
  for (bool module : add(widthsPattern(kCode93StartStopWidths), 9)) {
    co_yield module;
  }
  std::vector<int> values;
  for (QChar c : data) {
    const auto value = characters.indexOf(c);
    if (value < 0) {
      throw BarcodeException(QStringLiteral("Unable to encode \"%1\" to CODE 93 Barcode").arg(c));
    }
    values.push_back(int(value));
    for (bool module : add(widthsPattern(kCode93Widths[value]), 9)) {
      co_yield module;
    }
  }
  const auto checks = checkValues(values);
  // A check may be one of the shift values 43 to 46, so it indexes the widths directly and not by
  // way of a character.
  for (int check : std::array<int, 2>{checks.first, checks.second}) {
    for (bool module : add(widthsPattern(kCode93Widths[check]), 9)) {
      co_yield module;
    }
  }
  for (bool module : add(widthsPattern(kCode93StartStopWidths), 9)) {
    co_yield module;
  }
  co_yield true;  // the termination bar
}

}  // namespace deprecated
